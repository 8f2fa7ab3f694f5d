// Bytes of the ROM that read as other values, as a Game Genie between the
// cartridge and the console makes them: each patch names an address of
// 0x0000-0x7FFF, the value read there instead, and optionally the byte the
// cartridge must show there for the patch to apply, which is how one patch
// hits a single bank of a banked ROM.
//
// The bus pays nothing for patches when there are none: map_read_pages
// leaves a 4 KiB page that holds a patch to the handlers, so that only that
// page's reads look the patches up, and every other page is still read in
// place.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace vantor {

struct Machine;

struct RomPatch {
  uint16_t address = 0;
  uint8_t value = 0;
  std::optional<uint8_t> compare;  // none: the patch applies whatever the cartridge shows

  bool operator==(const RomPatch&) const = default;
};

struct RomPatches {
  std::vector<RomPatch> patches;
  // Bit n set: page n (address >> 12) holds a patch.
  uint16_t pages = 0;
};

// Replaces the machine's patches (addresses from 0x8000 on are left out:
// they are no ROM) and maps the pages again. An empty list takes them all
// away.
void set_rom_patches(Machine& machine, std::span<const RomPatch> patches);

// What a read of the ROM at address gives, the cartridge showing original.
inline uint8_t rom_patched(const RomPatches& rom_patches, uint16_t address, uint8_t original) {
  for (const RomPatch& patch : rom_patches.patches) {
    if (patch.address == address && (!patch.compare || *patch.compare == original)) return patch.value;
  }
  return original;
}

}  // namespace vantor

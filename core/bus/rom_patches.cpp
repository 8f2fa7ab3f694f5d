#include "core/bus/rom_patches.h"

#include "core/bus/bus.h"
#include "core/machine.h"

namespace vantor {

void set_rom_patches(Machine& m, std::span<const RomPatch> patches) {
  RomPatches& kept = m.unsaved.rom_patches;
  kept.patches.clear();
  kept.pages = 0;
  for (const RomPatch& patch : patches) {
    if (patch.address >= 0x8000) continue;
    kept.patches.push_back(patch);
    kept.pages |= static_cast<uint16_t>(1u << (patch.address >> 12));
  }
  map_read_pages(m);
}

}  // namespace vantor

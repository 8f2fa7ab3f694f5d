// Where a cartridge image comes from: a ROM file as it stands, or the first
// Game Boy ROM of a .zip archive. Either way nothing larger than the largest
// cartridge is read, and what cannot be a cartridge for this console is
// refused with its reason.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/host.h"

namespace vantor {

// 0x143 of a game made for the Game Boy Color alone; 0x80 marks one that
// runs on the monochrome console too, as it runs there.
inline constexpr uint8_t kColourOnlyFlag = 0xC0;

struct RomImage {
  std::unique_ptr<uint8_t[]> bytes;  // buffer_size bytes: the image, then zeros
  uint32_t size = 0;                 // the image's own bytes
  uint32_t buffer_size = 0;          // as the cartridge takes it (cart_image_size)
};

// The whole image of the ROM at path. False, with problem set and image
// untouched, when it cannot be opened, is not a regular file, is larger
// than any cartridge or too short for the header, is a damaged archive or
// one without a ROM, or is a game for the Game Boy Color alone. A ROM too
// large is also told to the host's log, as the console's own loader does.
bool read_rom_image(const Host& host, const std::string& path, RomImage& image, std::string& problem);

// The same for an archive held in memory.
bool read_zip_rom_image(std::span<const uint8_t> archive, RomImage& image, std::string& problem);

// The header of the ROM at path, its first bytes up to the header's end,
// without reading the rest. False when there is no whole header to read.
bool read_rom_header(const std::string& path, std::vector<uint8_t>& header);

}  // namespace vantor

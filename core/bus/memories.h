// The console's own memories: video RAM, work RAM, the sprite table and the
// I/O page.
#pragma once

#include <array>
#include <cstdint>

#include "core/bus/io_registers.h"

namespace vantor {

inline constexpr int kVramSize = 8192;
inline constexpr int kWramSize = 8192;
// The sprite table at 0xFE00: 40 entries of 4 bytes, what OAM DMA copies and
// a save state keeps.
inline constexpr int kOamSize = 160;
inline constexpr int kOamEntryBytes = 4;
inline constexpr int kOamEntries = kOamSize / kOamEntryBytes;
// The bus reads and writes the unused 0xFEA0-0xFEFF after the sprite table as
// plain memory, so the sprite table's page is stored whole.
inline constexpr int kOamPageSize = 256;

// The tile data of video RAM, 0x8000-0x97FF; the two maps follow it.
inline constexpr int kVramTileDataSize = 0x1800;
inline constexpr int kTileBytes = 16;  // eight rows of two bit planes
inline constexpr int kTilesPerWriteGroup = 64;
static_assert(kVramTileDataSize / kTileBytes / kTilesPerWriteGroup <= 8, "a bit per group in one byte");

struct Memories {
  std::array<uint8_t, kVramSize> vram{};
  // Set by every write to the tile data of video RAM, and to its two maps,
  // cleared by whoever looks for new scenes at the end of a frame: so that a
  // frame without such writes needs no new checksum.
  bool tile_data_written = false;
  bool map_written = false;
  // For colour rules that follow what each tile shows: a flag per 16 bytes
  // of video RAM, set by every write there, and a bit per group of
  // kTilesPerWriteGroup tiles, set when one of them was written, so that the
  // flags are looked through only where a group's bit is set. The blocks of
  // the maps, after the 384 tiles, are set too (a store costs less than a
  // test) and mean nothing. Cleared by whoever follows the tiles' contents.
  std::array<uint8_t, kVramSize / kTileBytes> blocks_written{};
  uint8_t tile_groups_written = 0;
  std::array<uint8_t, kWramSize> wram{};
  std::array<uint8_t, kOamPageSize> oam{};
  IoPage io{};
};

}  // namespace vantor

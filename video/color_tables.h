// Colorization tables: the palette and replacement tile chosen for each of the
// 384 video-RAM tiles, the palettes and custom tiles themselves, and the set of
// tiles whose contents identify the current scene.
#pragma once

#include <array>
#include <cstdint>

namespace vantor {

struct Machine;

inline constexpr int kTileCount = 384;
inline constexpr int kPaletteCount = 256;
inline constexpr int kCustomTileCount = 512;
inline constexpr uint16_t kNoCustomTile = 0xFFFF;
inline constexpr int kTileBytes = 16;  // eight rows of two bit planes

using Palette = std::array<uint32_t, 4>;

inline constexpr Palette default_palette = {0xD3DE34, 0xA5B52B, 0x70831B, 0x284440};

// Tiles get their palette and custom tile through set_tile_palette and
// set_tile_custom, which keep `plain` true only while it holds.
struct ColorTables {
  std::array<uint8_t, kTileCount> tile_palette{};
  std::array<uint16_t, kTileCount> tile_custom{};
  // Every tile on palette 0 and none replaced: the renderer can then draw
  // straight from video RAM through one ink. Set by colorize_reset.
  bool plain = false;
  std::array<Palette, kPaletteCount> color_palettes{};
  std::array<std::array<uint8_t, kTileBytes>, kCustomTileCount> custom_tiles{};
  std::array<uint8_t, kTileCount / 8> crc_tiles{};
  // The script asked (autoshowvramcrc) for the scene checksum to be shown.
  bool show_scene_checksum = false;
  // The script asked (checkeveryframe) for new scenes to be looked for at the
  // end of every frame, for games that change scenes with the LCD left on.
  bool check_every_frame = false;

  bool operator==(const ColorTables&) const = default;
};

inline void set_tile_palette(ColorTables& tables, int tile, uint8_t palette) {
  tables.tile_palette[tile] = palette;
  if (palette != 0) tables.plain = false;
}

// A number past the store means no custom tile, as the renderer reads it.
inline void set_tile_custom(ColorTables& tables, int tile, uint16_t custom) {
  tables.tile_custom[tile] = custom;
  if (custom < kCustomTileCount) tables.plain = false;
}

// Whether the scene checksum covers the tile.
inline bool crc_tile_selected(const ColorTables& tables, int tile) {
  return (tables.crc_tiles[tile / 8] >> (tile % 8)) & 1;
}

// Every tile back to palette 0 and no custom tile; palette 0 to default_palette.
void colorize_reset(ColorTables& tables);

// CRC-32 of the video-RAM bytes of the tiles selected in crc_tiles, in index order.
uint32_t vram_crc(const Machine& machine, const ColorTables& tables);

}  // namespace vantor

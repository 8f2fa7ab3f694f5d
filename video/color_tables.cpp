#include "video/color_tables.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "core/machine.h"

namespace vantor {

namespace {

// Draws the tile with its data rule over its tile-number rule.
void show_tile(ColorTables& tables, int tile) {
  const int16_t rule = tables.tile_data_rule[tile];
  const TileDataRule* data_rule = rule != kNoRule ? &tables.data_rules[rule] : nullptr;
  const uint8_t palette = data_rule != nullptr && data_rule->palette != kNoRule
                              ? static_cast<uint8_t>(data_rule->palette)
                              : tables.tile_rule_palette[tile];
  const uint16_t custom = data_rule != nullptr && data_rule->custom != kNoRule
                              ? static_cast<uint16_t>(data_rule->custom)
                              : tables.tile_rule_custom[tile];
  tables.tile_palette[tile] = palette;
  tables.tile_custom[tile] = custom;
  if (palette != 0 || custom < kCustomTileCount) tables.plain = false;
}

void look_at_tile(ColorTables& tables, const Memories& memories, int tile) {
  tables.tile_data_rule[tile] = tables.data_rules.find(memories.vram.data() + tile * kTileBytes);
  show_tile(tables, tile);
}

// The tiles written since the last look, in the groups written, eight
// flags at a time: most of them are clear.
void look_at_written_tiles(ColorTables& tables, Memories& memories, uint8_t groups) {
  uint8_t* written = memories.blocks_written.data();
  for (int group = 0; group * kTilesPerWriteGroup < kTileCount; ++group) {
    if ((groups >> group & 1) == 0) continue;
    for (int first = group * kTilesPerWriteGroup; first < (group + 1) * kTilesPerWriteGroup; first += 8) {
      uint64_t eight = 0;
      std::memcpy(&eight, written + first, sizeof eight);
      if (eight == 0) continue;
      for (int tile = first; tile < first + 8; ++tile) {
        if (written[tile] == 0) continue;
        written[tile] = 0;
        look_at_tile(tables, memories, tile);
      }
    }
  }
}

TileDataRule* data_rule_for(ColorTables& tables, const TileBytes& data) {
  TileDataRule* rule = tables.data_rules.rule_for(data);
  if (rule != nullptr) tables.tile_data_followed = false;
  return rule;
}

}  // namespace

void set_tile_palette(ColorTables& tables, int tile, uint8_t palette) {
  tables.tile_rule_palette[tile] = palette;
  show_tile(tables, tile);
}

void set_tile_custom(ColorTables& tables, int tile, uint16_t custom) {
  tables.tile_rule_custom[tile] = custom;
  show_tile(tables, tile);
}

bool add_tile_data_palette(ColorTables& tables, const TileBytes& data, uint8_t palette) {
  TileDataRule* rule = data_rule_for(tables, data);
  if (rule == nullptr) return false;
  rule->palette = palette;
  return true;
}

bool add_tile_data_custom(ColorTables& tables, const TileBytes& data, uint16_t custom) {
  TileDataRule* rule = data_rule_for(tables, data);
  if (rule == nullptr) return false;
  rule->custom = static_cast<int16_t>(custom);
  return true;
}

void set_sprite_palette(ColorTables& tables, int tile, int palette_register, uint8_t palette) {
  tables.sprite_palette[palette_register][tile] = palette;
}

void set_screen_palette(ColorTables& tables, int column, int row, uint8_t palette) {
  tables.screen_palette[row * kScreenColumns + column] = palette;
  tables.screen_row_ruled[row] = true;
}

void look_again_at_tiles(ColorTables& tables, Memories& memories) {
  const uint8_t groups = memories.tile_groups_written;
  memories.tile_groups_written = 0;
  // Without data rules every tile matches none, as colorize_reset left them;
  // the written flags stay for the first rule's look at every tile.
  if (tables.data_rules.empty()) {
    tables.tile_data_followed = true;
    return;
  }
  if (tables.tile_data_followed) {
    look_at_written_tiles(tables, memories, groups);
    return;
  }
  std::memset(memories.blocks_written.data(), 0, kTileCount);
  for (int tile = 0; tile < kTileCount; ++tile) look_at_tile(tables, memories, tile);
  tables.tile_data_followed = true;
}

void colorize_reset(ColorTables& tables) {
  tables.tile_palette.fill(0);
  tables.tile_custom.fill(kNoCustomTile);
  tables.tile_rule_palette.fill(0);
  tables.tile_rule_custom.fill(kNoCustomTile);
  tables.data_rules.clear();
  tables.tile_data_rule.fill(kNoRule);
  tables.tile_data_followed = true;
  for (auto& rules : tables.sprite_palette) rules.fill(kNoRule);
  tables.screen_palette.fill(kNoRule);
  tables.screen_row_ruled.fill(false);
  tables.color_palettes[0] = default_palette;
  tables.plain = true;
}

namespace {

// Chains the CRC over each run of neighbouring selected items, `size` bytes
// each from `base`: zlib is many times faster on long runs than on a few
// bytes at a time, and with checkeveryframe this runs at the end of every
// frame that wrote to the selection's memory.
template <typename Selected>
uLong crc_of_runs(uLong crc, const uint8_t* base, int count, int size, Selected selected) {
  for (int first = 0; first < count; ++first) {
    if (!selected(first)) continue;
    int end = first + 1;
    while (end < count && selected(end)) ++end;
    crc = crc32(crc, base + first * size, static_cast<uInt>((end - first) * size));
    first = end;
  }
  return crc;
}

}  // namespace

bool crc_covers_maps(const ColorTables& tables) {
  return std::any_of(tables.crc_map_cells.begin(), tables.crc_map_cells.end(), [](uint8_t bits) { return bits != 0; });
}

uint32_t vram_crc(const Machine& machine, const ColorTables& tables) {
  return vram_crc(machine.mem.vram.data(), tables);
}

uint32_t vram_crc(const uint8_t* vram, const ColorTables& tables) {
  // Chaining zlib's crc32 gives the CRC-32 of the selected bytes laid end to
  // end, and 0 when nothing is selected.
  uLong crc = crc_of_runs(0, vram, kTileCount, kTileBytes, [&](int tile) { return crc_tile_selected(tables, tile); });
  crc =
      crc_of_runs(crc, vram + kMapLow, kMapCellCount, 1, [&](int cell) { return crc_map_cell_selected(tables, cell); });
  return static_cast<uint32_t>(crc);
}

}  // namespace vantor

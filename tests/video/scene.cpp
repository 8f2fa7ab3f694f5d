#include "scene.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "core/lcd/lcd.h"
#include "video/color_tables.h"
#include "video/render.h"

namespace vantor::test {

namespace {

constexpr uint32_t kOpaqueMark = 0xFF000000;

struct RowBytes {
  uint8_t low = 0;
  uint8_t high = 0;
};

RowBytes encode_row(const std::string& colour_numbers) {
  if (colour_numbers.size() != 8) throw std::invalid_argument("a tile row has eight pixels");
  RowBytes bytes;
  for (int pixel = 0; pixel < 8; ++pixel) {
    const int number = colour_numbers[pixel] - '0';
    if (number < 0 || number > 3) throw std::invalid_argument("colour numbers are 0-3");
    const int bit = 7 - pixel;
    bytes.low |= static_cast<uint8_t>((number & 1) << bit);
    bytes.high |= static_cast<uint8_t>((number >> 1) << bit);
  }
  return bytes;
}

void store_row(uint8_t* tile_bytes, int row, const std::string& colour_numbers) {
  const RowBytes bytes = encode_row(colour_numbers);
  tile_bytes[2 * row] = bytes.low;
  tile_bytes[2 * row + 1] = bytes.high;
}

}  // namespace

void SceneHooks::render_line(Machine& machine, uint8_t ly, LineWindow window, SpecifiedRules) {
  note_line(lines_, ly, machine.mem.io[kLcdc]);
  vantor::render_line<SpecifiedRules>(colors_, machine, ly, window, cache_);
}

void SceneHooks::render_line(Machine& machine, uint8_t ly, LineWindow window, HardwareRules) {
  note_line(lines_, ly, machine.mem.io[kLcdc]);
  vantor::render_line<HardwareRules>(colors_, machine, ly, window, cache_);
}

Scene::Scene()
    : machine_(std::make_unique<Machine>()),
      colors_(std::make_unique<ColorTables>()),
      cache_(std::make_unique<RenderCache>()),
      lines_(std::make_unique<FrameLines>()),
      hooks_(std::make_unique<SceneHooks>(*colors_, *cache_, *lines_)) {
  Machine& m = *machine_;
  m.hooks = hooks_.get();
  m.unsaved.frame_buffer = std::make_unique<uint32_t[]>(kFrameHeight * kFrameWidth);
  colorize_reset(*colors_);
  for (int palette = 0; palette < kPaletteCount; ++palette) {
    for (int shade = 0; shade < 4; ++shade) colors_->color_palettes[palette][shade] = colour_of(palette, shade);
  }
  for (int tile = 0; tile < kTileCount; ++tile) set_tile_palette(*colors_, tile, static_cast<uint8_t>(tile));
  m.mem.io[kLcdc] = kLcdcDisplayOn | kLcdcUnsignedTiles | kLcdcSpritesOn | kLcdcBackgroundOn;
  m.mem.io[kBgp] = kIdentityPalette;
  m.mem.io[kObp0] = kIdentityPalette;
  m.mem.io[kObp1] = kIdentityPalette;
}

void Scene::set_tile_row(int tile, int row, const std::string& colour_numbers) {
  store_row(machine_->mem.vram.data() + tile * kTileBytes, row, colour_numbers);
}

void Scene::fill_tile(int tile, const std::string& colour_numbers) {
  for (int row = 0; row < 8; ++row) set_tile_row(tile, row, colour_numbers);
}

void Scene::mark_tile_row(int tile, int row, const std::string& colour_numbers) {
  fill_tile(tile, "00000000");
  set_tile_row(tile, row, colour_numbers);
}

void Scene::set_custom_tile_row(int custom, int row, const std::string& colour_numbers) {
  store_row(colors_->custom_tiles[custom].data(), row, colour_numbers);
}

void Scene::fill_map(int map, uint8_t entry) {
  std::fill(machine_->mem.vram.begin() + map, machine_->mem.vram.begin() + map + 0x400, entry);
}

void Scene::set_map(int map, int row, int column, uint8_t entry) {
  machine_->mem.vram[map + row * 32 + column] = entry;
}

void Scene::set_sprite(int entry, uint8_t y, uint8_t x, uint8_t tile, uint8_t attributes) {
  uint8_t* sprite = machine_->mem.oam.data() + entry * 4;
  sprite[0] = y;
  sprite[1] = x;
  sprite[2] = tile;
  sprite[3] = attributes;
}

void Scene::render(uint8_t ly) {
  Machine& m = *machine_;
  m.mem.io[kLy] = ly;
  with_rules(m.profile, [&]<ProfileRules Rules>(Rules) {
    note_line(*lines_, ly, m.mem.io[kLcdc]);
    render_line<Rules>(*colors_, m, ly, lcd_window_line<Rules>(m.mem.io, m.lcd, ly), *cache_);
  });
}

void Scene::run_lcd(int32_t clocks) {
  Machine& m = *machine_;
  with_rules(m.profile, [&]<ProfileRules Rules>(Rules) { lcd_step<Rules>(m, true, clocks); });
}

void Scene::render_lines(uint8_t first, uint8_t last) {
  for (int ly = first; ly <= last; ++ly) render(static_cast<uint8_t>(ly));
}

void Scene::draw_frame() {
  machine_->lcd.window_line = 0;
  machine_->lcd.hw.window_y_reached = false;
  render_lines(0, kScreenHeight - 1);
}

uint32_t Scene::raw(int x, int y) const { return machine_->unsaved.frame_buffer[y * kFrameWidth + kScreenLeft + x]; }

Pixel Scene::pixel(int x, int y) const {
  const uint32_t value = raw(x, y);
  return {static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF)};
}

bool Scene::opaque(int x, int y) const { return (raw(x, y) & kOpaqueMark) == kOpaqueMark; }

std::string Scene::describe(int y, int x, int count) const {
  std::string text;
  for (int i = 0; i < count; ++i) {
    const Pixel p = pixel(x + i, y);
    char token[16];
    std::snprintf(token, sizeof token, "%s%02x:%d", i ? " " : "", p.palette, p.shade);
    text += token;
  }
  return text;
}

std::vector<int> Scene::columns_of(int y, int palette) const {
  std::vector<int> columns;
  for (int x = 0; x < kScreenWidth; ++x) {
    if (pixel(x, y).palette == palette) columns.push_back(x);
  }
  return columns;
}

std::vector<int> Scene::opaque_columns(int y) const {
  std::vector<int> columns;
  for (int x = 0; x < kScreenWidth; ++x) {
    if (opaque(x, y)) columns.push_back(x);
  }
  return columns;
}

std::ostream& operator<<(std::ostream& out, const Pixel& pixel) {
  return out << "{palette " << pixel.palette << ", shade " << pixel.shade << "}";
}

}  // namespace vantor::test

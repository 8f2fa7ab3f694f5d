// The console's line drawn pixel by pixel, as the renderer draws a line whose
// registers changed during its pixel transfer, gives the picture of the line
// drawn whole wherever none changed: both ways on every line of the first
// frames of the shared ROMs, through plain colour tables and through tables
// that give tiles, sprites and screen cells palettes and custom tiles.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/bus/joypad.h"
#include "core/hooks.h"
#include "core/lcd/lcd.h"
#include "core/step_loop.h"
#include "support/bare_machine.h"
#include "support/test_support.h"
#include "video/color_tables.h"
#include "video/render.h"
#include "video/render_cache.h"

namespace vantor::test {
namespace {

namespace fs = std::filesystem;

constexpr int kFrames = 40;

// Draws each line of the hardware profile both ways and compares them.
class BothWays final : public MachineHooks {
 public:
  explicit BothWays(const ColorTables& colors) : colors_(colors) {}

  void render_line(Machine& m, uint8_t ly, LineWindow window, HardwareRules) override {
    vantor::render_line<HardwareRules>(colors_, m, ly, window, cache_);
    if (m.lcd.hw.transfer.write_count != 0) return;
    const uint32_t* row = m.unsaved.frame_buffer.get() + ly * kFrameWidth + kScreenLeft;
    std::copy_n(row, kScreenWidth, whole_.begin());
    render_line_by_pixels(colors_, m, ly, window, cache_);
    ++lines_compared;
    if (!std::equal(whole_.begin(), whole_.end(), row) && first_difference.empty()) {
      const auto column = std::mismatch(whole_.begin(), whole_.end(), row).first - whole_.begin();
      first_difference = "line " + std::to_string(ly) + " column " + std::to_string(column);
    }
  }
  void render_line(Machine&, uint8_t, LineWindow, SpecifiedRules) override {}
  void scene_check(Machine&) override {}
  void state_restored(Machine&) override {}
  void sound_write(Machine& m, uint8_t offset, uint8_t value, SpecifiedRules) override { m.mem.io[offset] = value; }
  void sound_write(Machine& m, uint8_t offset, uint8_t value, HardwareRules) override { m.mem.io[offset] = value; }
  void sound_counters_changed(Machine&) override {}

  int lines_compared = 0;
  std::string first_difference;

 private:
  const ColorTables& colors_;
  RenderCache cache_;
  std::array<uint32_t, kScreenWidth> whole_{};
};

// Every palette its own colours; tiles on palettes of their own, some
// replaced by custom tiles, sprite rules on one register and screen rules
// on a few cells.
std::unique_ptr<ColorTables> ruled_tables() {
  auto tables = std::make_unique<ColorTables>();
  colorize_reset(*tables);
  for (int palette = 0; palette < kPaletteCount; ++palette) {
    for (int shade = 0; shade < 4; ++shade) {
      tables->color_palettes[palette][shade] = static_cast<uint32_t>(palette << 16 | shade << 8 | 0x11);
    }
  }
  for (int tile = 0; tile < kTileCount; ++tile) set_tile_palette(*tables, tile, static_cast<uint8_t>(tile % 13));
  for (int custom = 0; custom < 4; ++custom) {
    for (int byte = 0; byte < kTileBytes; ++byte)
      tables->custom_tiles[custom][byte] = static_cast<uint8_t>(0x5A ^ byte);
    set_tile_custom(*tables, 0x20 + 7 * custom, static_cast<uint16_t>(custom));
  }
  for (int tile = 0; tile < kSpriteTileCount; tile += 3) set_sprite_palette(*tables, tile, 1, 200);
  for (int column = 3; column < 9; ++column) set_screen_palette(*tables, column, 5, 222);
  return tables;
}

std::vector<fs::path> shared_roms() {
  std::vector<fs::path> roms;
  const fs::path root(VANTOR_TESTROMS);
  std::error_code error;
  if (!fs::is_directory(root, error)) return roms;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (entry.is_regular_file() && entry.path().extension() == ".gb") roms.push_back(entry.path());
  }
  roms.emplace_back(fs::path(VANTOR_SOURCE_DIR) / "examples" / "vantor-demo.gb");
  std::sort(roms.begin(), roms.end());
  return roms;
}

// Start, then Select and B: the demo's title, playfield and second screen;
// the test ROMs take no notice.
uint8_t buttons_at(int frame) {
  switch (frame) {
    case 10: return static_cast<uint8_t>(~kJoypadStart);
    case 25: return static_cast<uint8_t>(~kJoypadSelect);
    case 35: return static_cast<uint8_t>(~kJoypadB);
    default: return kJoypadNoneHeld;
  }
}

TEST(LineByPixels, DrawsTheLinesWithoutWritesAsTheWholeLineDoes) {
  const std::vector<fs::path> roms = shared_roms();
  if (roms.size() <= 1) GTEST_SKIP() << "shared test ROMs not found";
  auto plain = std::make_unique<ColorTables>();
  colorize_reset(*plain);
  const std::unique_ptr<ColorTables> ruled = ruled_tables();
  int lines_compared = 0;
  for (const fs::path& rom : roms) {
    for (const ColorTables* tables : {plain.get(), ruled.get()}) {
      SCOPED_TRACE(rom.string() + (tables == plain.get() ? " plain" : " ruled"));
      auto m = machine_with_image(read_file(rom), nullptr, EmulationProfile::kHardware);
      m->unsaved.frame_buffer = std::make_unique<uint32_t[]>(kFrameWidth * kFrameHeight);
      BothWays hooks(*tables);
      m->hooks = &hooks;
      for (int frame = 0; frame < kFrames; ++frame) {
        m->unsaved.joypad_state.store(buttons_at(frame));
        m->lcd.frame_done = 0;
        run_steps(*m, true, 2 * kFrameClocks);
      }
      EXPECT_EQ(hooks.first_difference, "");
      lines_compared += hooks.lines_compared;
    }
  }
  EXPECT_GT(lines_compared, 0);
}

// A scene of random video memory, sprites and registers.
class RandomScene {
 public:
  explicit RandomScene(uint32_t seed) : state_(seed * 2654435761u + 1) {}

  void fill(Machine& m) {
    for (uint8_t& byte : m.mem.vram) byte = next();
    for (int entry = 0; entry < kOamEntries; ++entry) {
      uint8_t* sprite = m.mem.oam.data() + entry * kOamEntryBytes;
      sprite[0] = static_cast<uint8_t>(next() % 170);
      sprite[1] = static_cast<uint8_t>(next() % 176);
      sprite[2] = next();
      sprite[3] = next();
    }
    for (IoOffset offset : {kScy, kScx, kBgp, kObp0, kObp1}) m.mem.io[offset] = next();
    m.mem.io[kWy] = static_cast<uint8_t>(next() % 160);
    m.mem.io[kWx] = static_cast<uint8_t>(next() % 180);
    m.mem.io[kLcdc] = next() | kLcdcDisplayOn;
  }

 private:
  uint8_t next() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<uint8_t>(state_ >> 24);
  }
  uint32_t state_;
};

// Windows at every column, sprites of both heights, behind or flipped, at
// every position, and every LCDC: each line drawn both ways.
TEST(LineByPixels, DrawsRandomScenesAsTheWholeLineDoes) {
  const std::unique_ptr<ColorTables> ruled = ruled_tables();
  auto m = std::make_unique<Machine>();
  m->profile = EmulationProfile::kHardware;
  m->unsaved.frame_buffer = std::make_unique<uint32_t[]>(kFrameWidth * kFrameHeight);
  RenderCache cache;
  std::array<uint32_t, kScreenWidth> whole{};
  for (uint32_t seed = 0; seed < 200; ++seed) {
    RandomScene(seed).fill(*m);
    m->lcd.window_line = 0;
    m->lcd.hw.window_y_reached = false;
    for (int ly = 0; ly < kScreenHeight; ++ly) {
      SCOPED_TRACE("seed " + std::to_string(seed) + " line " + std::to_string(ly));
      const auto line = static_cast<uint8_t>(ly);
      m->mem.io[kLy] = line;
      const LineWindow window = lcd_window_line<HardwareRules>(m->mem.io, m->lcd, line);
      vantor::render_line<HardwareRules>(*ruled, *m, line, window, cache);
      const uint32_t* row = m->unsaved.frame_buffer.get() + ly * kFrameWidth + kScreenLeft;
      std::copy_n(row, kScreenWidth, whole.begin());
      render_line_by_pixels(*ruled, *m, line, window, cache);
      ASSERT_TRUE(std::equal(whole.begin(), whole.end(), row));
    }
  }
}

}  // namespace
}  // namespace vantor::test

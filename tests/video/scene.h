// A machine with only what the renderer needs (frame buffer, video memory,
// registers, colorization tables), and helpers to build small scenes in it
// and read the drawn line back.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "core/bus/io_registers.h"
#include "core/hooks.h"
#include "core/machine.h"
#include "video/color_tables.h"
#include "video/frame_lines.h"
#include "video/lcd_layout.h"
#include "video/render_cache.h"

namespace vantor::test {

// Every palette p holds the colours colour_of(p, s), so a drawn pixel tells
// which palette (and, as the scene gives tile n palette n, which tile) and
// which shade produced it.
constexpr uint32_t colour_of(int palette, int shade) {
  return static_cast<uint32_t>(palette) << 16 | static_cast<uint32_t>(shade) << 8;
}

inline constexpr uint8_t kIdentityPalette = 0xE4;  // colour number c -> shade c

struct Pixel {
  int palette;
  int shade;
  bool operator==(const Pixel&) const = default;
};

// Draws the lines the LCD ends through a scene's tables.
class SceneHooks final : public MachineHooks {
 public:
  SceneHooks(const ColorTables& colors, RenderCache& cache, FrameLines& lines)
      : colors_(colors), cache_(cache), lines_(lines) {}
  void render_line(Machine& machine, uint8_t ly, LineWindow window, SpecifiedRules rules) override;
  void render_line(Machine& machine, uint8_t ly, LineWindow window, HardwareRules rules) override;
  void scene_check(Machine&) override {}
  void state_restored(Machine&) override {}
  void sound_write(Machine& m, uint8_t offset, uint8_t value, SpecifiedRules) override { m.mem.io[offset] = value; }
  void sound_write(Machine& m, uint8_t offset, uint8_t value, HardwareRules) override { m.mem.io[offset] = value; }
  void sound_counters_changed(Machine&) override {}

 private:
  const ColorTables& colors_;
  RenderCache& cache_;
  FrameLines& lines_;
};

class Scene {
 public:
  // LCD, background and sprites on, unsigned tile addressing, low maps,
  // identity BGP/OBP0/OBP1, tile n drawn with palette n mod 256, maps and
  // OAM empty.
  Scene();

  Machine& machine() { return *machine_; }
  ColorTables& colors() { return *colors_; }
  uint8_t& reg(IoOffset offset) { return machine_->mem.io[offset]; }

  // Sets row `row` of tile index `tile` from eight colour numbers, e.g. "01230000".
  void set_tile_row(int tile, int row, const std::string& colour_numbers);
  // The same eight colour numbers on every row.
  void fill_tile(int tile, const std::string& colour_numbers);
  // Only row `row` has `colour_numbers`; the other rows are colour 0.
  void mark_tile_row(int tile, int row, const std::string& colour_numbers);
  void set_custom_tile_row(int custom, int row, const std::string& colour_numbers);

  void fill_map(int map, uint8_t entry);
  void set_map(int map, int row, int column, uint8_t entry);
  void set_sprite(int entry, uint8_t y, uint8_t x, uint8_t tile, uint8_t attributes = 0);

  // Line ly at the end of its pixel transfer: the LCD counts its window and
  // the renderer draws it, noting what it was drawn with in lines().
  void render(uint8_t ly);
  void render_lines(uint8_t first, uint8_t last);
  // Lines 0-143 from the window's first row, as a frame draws them.
  void draw_frame();
  // Gives the LCD clocks by the machine's profile, the lines it ends drawn
  // through the scene's tables, as a console draws them.
  void run_lcd(int32_t clocks);
  const FrameLines& lines() const { return *lines_; }

  uint32_t raw(int x, int y) const;  // x in screen coordinates, may be -8..247
  Pixel pixel(int x, int y) const;
  bool opaque(int x, int y) const;
  // "pp:s" per pixel (palette in hex, shade), separated by spaces.
  std::string describe(int y, int x, int count) const;
  // Screen columns of line y whose pixels came from palette `palette`.
  std::vector<int> columns_of(int y, int palette) const;
  // Screen columns of line y where a non-zero colour number was drawn.
  std::vector<int> opaque_columns(int y) const;

 private:
  std::unique_ptr<Machine> machine_;
  std::unique_ptr<ColorTables> colors_;
  std::unique_ptr<RenderCache> cache_;
  std::unique_ptr<FrameLines> lines_;
  std::unique_ptr<SceneHooks> hooks_;
};

std::ostream& operator<<(std::ostream& out, const Pixel& pixel);

}  // namespace vantor::test

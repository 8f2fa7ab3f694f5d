#include "system/next_frame.h"

#include <algorithm>
#include <memory>

#include "core/bus/bus.h"
#include "core/cart/cart.h"
#include "core/step_loop.h"
#include "persist/state.h"
#include "system/game_boy.h"
#include "video/frame_lines.h"
#include "video/render.h"
#include "video/render_cache.h"

namespace vantor {

namespace {

// What the copy hands over: its lines, drawn through the game's colour tables
// and noted; its sound register values stay in its own I/O page.
class CopyHooks final : public MachineHooks {
 public:
  CopyHooks(const ColorTables& colors, RenderCache& cache, FrameLines& lines)
      : colors_(colors), lines_(lines), cache_(cache) {}
  void render_line(Machine& m, uint8_t ly, LineWindow window, SpecifiedRules) override {
    render_noted<SpecifiedRules>(m, ly, window);
  }
  void render_line(Machine& m, uint8_t ly, LineWindow window, HardwareRules) override {
    render_noted<HardwareRules>(m, ly, window);
  }
  void scene_check(Machine&) override {}
  void state_restored(Machine&) override {}
  void sound_write(Machine& m, uint8_t offset, uint8_t value, SpecifiedRules) override { m.mem.io[offset] = value; }
  void sound_write(Machine& m, uint8_t offset, uint8_t value, HardwareRules) override { m.mem.io[offset] = value; }
  void sound_counters_changed(Machine&) override {}

 private:
  template <ProfileRules Rules>
  void render_noted(const Machine& m, uint8_t ly, LineWindow window) {
    note_line(lines_, ly, m.mem.io[kLcdc]);
    vantor::render_line<Rules>(colors_, m, ly, window, cache_);
  }

  const ColorTables& colors_;
  FrameLines& lines_;
  RenderCache& cache_;
};

// The cartridge's controller, banks and RAM come over as a save state carries
// them; every other unit, what a state leaves out included (the LCD's, the
// timers' and the step loop's progress), is copied as it stands.
bool copy_console(const Machine& m, Machine& copy) {
  copy.profile = m.profile;
  copy.cart.rom_image = std::make_unique<uint8_t[]>(m.cart.rom_image_size);
  std::copy_n(m.cart.rom_image.get(), m.cart.rom_image_size, copy.cart.rom_image.get());
  copy.cart.rom_image_size = m.cart.rom_image_size;
  cart_init(copy, m.cart.rom_image_size);
  if (state_restore(copy, state_encode(m)) != StateLoadResult::Loaded) return false;
  copy.cpu = m.cpu;
  copy.timer = m.timer;
  copy.lcd = m.lcd;
  copy.serial = m.serial;
  copy.apu = m.apu;
  copy.dma = m.dma;
  copy.mem = m.mem;
  copy.step = m.step;
  copy.unsaved.joypad_state.store(m.unsaved.joypad_state.load());
  copy.unsaved.hw = m.unsaved.hw;
  map_read_pages(copy);
  return true;
}

}  // namespace

void draw_next_frame(GameBoy& game_boy) {
  Machine& m = game_boy.machine;
  if (!m.unsaved.frame_buffer || !m.cart.rom_image) return;
  FrameLines lines;
  CopyHooks hooks(game_boy.colors, game_boy.render_cache, lines);
  auto copy = std::make_unique<Machine>();
  copy->hooks = &hooks;
  if (!copy_console(m, *copy)) return;
  // Lines a frame cut short never draws keep what the picture showed.
  constexpr int kPixels = kFrameWidth * kFrameHeight;
  copy->unsaved.frame_buffer = std::make_unique<uint32_t[]>(kPixels);
  std::copy_n(m.unsaved.frame_buffer.get(), kPixels, copy->unsaved.frame_buffer.get());
  copy->lcd.frame_done = 0;
  run_steps(*copy, true, kMaxFrameClocks);
  std::copy_n(copy->unsaved.frame_buffer.get(), kPixels, m.unsaved.frame_buffer.get());
  game_boy.lines = lines;
}

}  // namespace vantor

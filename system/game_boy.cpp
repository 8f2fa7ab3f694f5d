#include "system/game_boy.h"

#include <algorithm>
#include <memory>

#include "colorize/script.h"
#include "core/bus/bus.h"
#include "core/bus/io.h"
#include "core/bus/rom_patches.h"
#include "core/cart/cart.h"
#include "core/cart/cart_clock.h"
#include "core/cart/cart_type.h"
#include "core/lcd/lcd.h"
#include "core/log.h"
#include "core/step_loop.h"
#include "persist/battery.h"
#include "sound/sound.h"
#include "system/rom_file.h"
#include "video/player_colours.h"
#include "video/render.h"

namespace vantor {

namespace {

// On tables as colorize_reset leaves them.
void colorize_with_player_palette(GameBoy& game_boy) {
  const DmgPalette& palette = game_boy.player_palette;
  colorize_with_player_colours(game_boy.colors, palette.background, palette.obj0, palette.obj1);
}

// Everything but the cartridge image starts afresh, as when the console is
// switched on with the cartridge in, by the rules of the profile given.
// What was wrong with the battery file, or "".
std::string power_on(GameBoy& game_boy, EmulationProfile profile) {
  Machine& m = game_boy.machine;
  m.profile = profile;
  if (!m.unsaved.frame_buffer) m.unsaved.frame_buffer = std::make_unique<uint32_t[]>(kFrameWidth * kFrameHeight);
  // Blank until the game draws its first frame.
  std::fill_n(m.unsaved.frame_buffer.get(), kFrameWidth * kFrameHeight, 0u);
  game_boy.lines = {};
  // The sound unit first, so that the power-on writes to its registers reach
  // a unit that starts from silence.
  sound_reset(game_boy.sound, m.mem.io, profile);
  machine_power_on(m);
  cart_init(m, m.cart.rom_image_size);
  std::string battery_problem = battery_load(m);
  script_load(game_boy.script, game_boy.colors, m, m.unsaved.rom_path);
  if (game_boy.script.script_active == 0) colorize_with_player_palette(game_boy);
  follow_tile_data(game_boy.colors, m.mem);
  return battery_problem;
}

// Line ly drawn through the colour tables, and noted in the lines.
template <ProfileRules Rules>
void render_noted_line(GameBoy& game_boy, const Machine& m, uint8_t ly, LineWindow window) {
  note_line(game_boy.lines, ly, m.mem.io[kLcdc]);
  render_line<Rules>(game_boy.colors, m, ly, window, game_boy.render_cache);
}

template <ProfileRules Rules>
[[gnu::noinline]] void follow_and_render(GameBoy& game_boy, Machine& m, uint8_t ly, LineWindow window) {
  follow_tile_data(game_boy.colors, m.mem);
  render_noted_line<Rules>(game_boy, m, ly, window);
}

// Rules keyed on a tile's contents follow the tiles the game wrote since the
// last line, so that a picture streamed into a slot is drawn in its own
// colours from the next line on. The tables follow the tiles after every
// script run and state load (see scene_check, state_restored, power_on and
// run_frame), so only a tile written since the last line leaves something
// to do; both ways end in a jump.
template <ProfileRules Rules>
void render_hooked_line(GameBoy& game_boy, Machine& m, uint8_t ly, LineWindow window) {
  if (m.mem.tile_groups_written == 0) [[likely]] {
    render_noted_line<Rules>(game_boy, m, ly, window);
  } else {
    follow_and_render<Rules>(game_boy, m, ly, window);
  }
}

// As the GameShark does from the V-blank interrupt: each code's byte is put
// back once a frame, through the bus as the game's own writes go. A byte
// that already holds it is not written again, so that a code on battery RAM
// does not count as the game saving every frame. Kept out of line: a frame
// without cheats pays one test for them.
[[gnu::noinline]] void write_ram_cheats(GameBoy& game_boy) {
  Machine& m = game_boy.machine;
  for (const CheatCode& cheat : game_boy.ram_cheats) {
    if (mem_read(m, cheat.address) != cheat.value) mem_write(m, cheat.address, cheat.value);
  }
}

}  // namespace

void set_cheats(GameBoy& game_boy, std::span<const CheatCode> cheats) {
  std::vector<RomPatch> patches;
  game_boy.ram_cheats.clear();
  for (const CheatCode& cheat : cheats) {
    if (cheat.kind == CheatKind::kGameShark) {
      game_boy.ram_cheats.push_back(cheat);
    } else {
      patches.push_back({cheat.address, cheat.value, cheat.compare});
    }
  }
  set_rom_patches(game_boy.machine, patches);
}

GameBoy::GameBoy() {
  machine.hooks = this;
  script.interpreter.lexer.set_host(script.host);
}

void GameBoy::render_line(Machine& m, uint8_t ly, LineWindow window, SpecifiedRules) {
  render_hooked_line<SpecifiedRules>(*this, m, ly, window);
}

void GameBoy::render_line(Machine& m, uint8_t ly, LineWindow window, HardwareRules) {
  render_hooked_line<HardwareRules>(*this, m, ly, window);
}

void GameBoy::scene_check(Machine& m) {
  ++lcd_switch_ons;
  colorize_check(script, colors, m);
  follow_tile_data(colors, m.mem);
}

// The state replaced video RAM as a whole: every tile's contents are looked
// at again.
void GameBoy::state_restored(Machine& m) {
  colors.tile_data_followed = false;
  colorize_state_restored(script, colors, m);
  follow_tile_data(colors, m.mem);
}

void GameBoy::sound_write(Machine& m, uint8_t offset, uint8_t value, SpecifiedRules) {
  vantor::sound_write<SpecifiedRules>(sound, m.mem.io, offset, value);
}

void GameBoy::sound_write(Machine& m, uint8_t offset, uint8_t value, HardwareRules) {
  vantor::sound_write<HardwareRules>(sound, m.mem.io, offset, value);
}

void GameBoy::sound_counters_changed(Machine& m) { sound_follow_console(sound, m.apu, m.mem.io); }

RomLoad load_rom(GameBoy& game_boy, const std::string& path, EmulationProfile profile) {
  Machine& m = game_boy.machine;
  RomImage image;
  RomLoad result;
  if (!read_rom_image(m.host, path, image, result.problem)) return result;
  result = {true, header_fault(image.bytes.get()), {}};

  m.unsaved.rom_path = path;
  m.cart.rom_image = std::move(image.bytes);
  m.cart.rom_image_size = image.buffer_size;
  // Another game's cheats mean nothing to this one.
  set_cheats(game_boy, {});
  result.battery_problem = power_on(game_boy, profile);
  return result;
}

// Without a script nothing else writes the tables: they are as the last
// palette left them, and start again from a reset.
void apply_player_palette(GameBoy& game_boy) {
  if (!game_boy.machine.cart.rom_image || game_boy.script.script_active != 0) return;
  colorize_reset(game_boy.colors);
  colorize_with_player_palette(game_boy);
}

bool reset_game(GameBoy& game_boy, EmulationProfile profile) {
  if (!game_boy.machine.cart.rom_image) return false;
  power_on(game_boy, profile);
  return true;
}

void run_frame(GameBoy& game_boy, bool render) {
  Machine& m = game_boy.machine;
  m.lcd.frame_done = 0;
  const int32_t clocks = run_steps(m, render, kMaxFrameClocks);
  if (!game_boy.ram_cheats.empty()) [[unlikely]]
    write_ram_cheats(game_boy);
  // A cartridge clock keeps emulated time while the game runs; it only needs
  // whole seconds, so a frame's clocks are given at its end.
  if (m.cart.hw.clock.present) clock_run(m.cart.hw.clock, clocks);
  // The sweep of the audio thread updates its own copy of NR13/NR14; the I/O
  // page catches up here, on the emulation thread.
  sound_sync_io(game_boy.sound, m.mem.io);
  script_end_of_frame(game_boy.script, game_boy.colors, m);
  check_every_frame(game_boy.script, game_boy.colors, m);
  // Whatever reads the tables between frames (the views, a screenshot of
  // the tile sheet) sees them as they fit the tiles of now.
  follow_tile_data(game_boy.colors, m.mem);
}

namespace {

StateLoadOutcome sound_takes_up(GameBoy& game_boy, StateLoadOutcome outcome) {
  if (outcome != StateLoadResult::Loaded) return outcome;
  Machine& m = game_boy.machine;
  with_rules(m.profile, [&]<ProfileRules Rules>(Rules) { sound_restore<Rules>(game_boy.sound, m.apu, m.mem.io); });
  return outcome;
}

}  // namespace

StateLoadOutcome state_restore(GameBoy& game_boy, std::span<const uint8_t> file) {
  return sound_takes_up(game_boy, state_restore(game_boy.machine, file));
}

StateLoadOutcome state_load(GameBoy& game_boy, int slot) {
  return sound_takes_up(game_boy, state_load(game_boy.machine, slot));
}

void take_video_snapshot(const GameBoy& game_boy, VideoSnapshot& snapshot) {
  take_video_snapshot(game_boy.machine, game_boy.colors, game_boy.lines, snapshot);
  const ScriptState& script = game_boy.script;
  SceneFacts& scene = snapshot.scene;
  scene.known = script.script_active != 0 && script.scene_checked;
  scene.crc = script.last_vram_crc;
  scene.section.fill('\0');
  if (scene.known) scene_section_text(script.last_vram_crc, script.last_section, scene.section);
}

void redraw_frame(GameBoy& game_boy) {
  Machine& m = game_boy.machine;
  if (!m.unsaved.frame_buffer) return;
  follow_tile_data(game_boy.colors, m.mem);
  with_rules(m.profile, [&]<ProfileRules Rules>(Rules) {
    // The LCD as it stands, its window counted from the top of the picture.
    LcdState lcd = m.lcd;
    lcd.window_line = 0;
    lcd.hw.window_y_reached = false;
    for (int line = 0; line < kScreenHeight; ++line) {
      const auto ly = static_cast<uint8_t>(line);
      render_noted_line<Rules>(game_boy, m, ly, lcd_window_line<Rules>(m.mem.io, lcd, ly));
    }
  });
}

}  // namespace vantor

#include "system/game_boy.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "colorize/script.h"
#include "core/bus/bus.h"
#include "core/bus/io.h"
#include "core/bus/rom_patches.h"
#include "core/cart/cart.h"
#include "core/cart/cart_clock.h"
#include "core/cart/cart_type.h"
#include "core/log.h"
#include "core/step_loop.h"
#include "persist/battery.h"
#include "platform/file_io.h"
#include "sound/sound.h"

namespace vantor {

namespace {

// Only regular files of a plausible cartridge size are loaded; anything else
// leaves the machine as it was, and problem says why.
bool open_rom_file(const Host& host, const std::string& path, UniqueFile& file, uint32_t& size, std::string& problem) {
  errno = 0;
  file.reset(open_regular_file(path));
  struct stat info {};
  if (!file || fstat(fileno(file.get()), &info) != 0) {
    problem = errno != 0 ? std::strerror(errno) : "not a regular file";
    return false;
  }
  if (static_cast<uint64_t>(info.st_size) > kMaxRomFileSize) {
    log_error(host, "ROM file too large (%lld bytes; a cartridge holds at most %u MiB)",
              static_cast<long long>(info.st_size), kMaxRomFileSize >> 20);
    problem = "too large for a cartridge (" + std::to_string(info.st_size) + " bytes; at most " +
              std::to_string(kMaxRomFileSize >> 20) + " MiB)";
    return false;
  }
  if (static_cast<uint64_t>(info.st_size) < kHeaderEnd) {
    problem = "too short to hold a cartridge header (" + std::to_string(info.st_size) + " bytes)";
    return false;
  }
  size = static_cast<uint32_t>(info.st_size);
  return true;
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
  follow_tile_data(game_boy.colors, m.mem);
  return battery_problem;
}

[[gnu::noinline]] void follow_and_render(GameBoy& game_boy, Machine& m) {
  follow_tile_data(game_boy.colors, m.mem);
  render_noted_line(m, game_boy.colors, game_boy.lines);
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

// Rules keyed on a tile's contents follow the tiles the game wrote since the
// last line, so that a picture streamed into a slot is drawn in its own
// colours from the next line on.
void GameBoy::render_line(Machine& m) {
  // The tables follow the tiles after every script run and state load (see
  // scene_check, state_restored, power_on and run_frame), so only a tile
  // written since the last line leaves something to do; both ways end in a
  // jump.
  if (m.mem.tile_groups_written == 0) [[likely]] {
    render_noted_line(m, colors, lines);
  } else {
    follow_and_render(*this, m);
  }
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

void GameBoy::sound_write(Machine& m, uint8_t offset, uint8_t value) {
  vantor::sound_write(sound, m.mem.io, offset, value);
}

void GameBoy::sound_counters_changed(Machine& m) { sound_follow_console(sound, m.apu, m.mem.io); }

RomLoad load_rom(GameBoy& game_boy, const std::string& path, EmulationProfile profile) {
  Machine& m = game_boy.machine;
  UniqueFile file;
  uint32_t file_size = 0;
  RomLoad result;
  if (!open_rom_file(m.host, path, file, file_size, result.problem)) return result;

  const uint32_t buffer_size = cart_image_size(file_size);
  auto image = std::make_unique<uint8_t[]>(buffer_size);
  if (std::fread(image.get(), 1, file_size, file.get()) != file_size) {
    result.problem = "cannot be read whole";
    return result;
  }
  file.reset();
  result = {true, header_fault(image.get()), {}};

  m.unsaved.rom_path = path;
  m.cart.rom_image = std::move(image);
  m.cart.rom_image_size = buffer_size;
  // Another game's cheats mean nothing to this one.
  set_cheats(game_boy, {});
  result.battery_problem = power_on(game_boy, profile);
  return result;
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
  if (m.cart.clock.present) clock_run(m.cart.clock, clocks);
  // The sweep of the audio thread updates its own copy of NR13/NR14; the I/O
  // page catches up here, on the emulation thread.
  sound_sync_io(game_boy.sound, m.mem.io);
  script_end_of_frame(game_boy.script, game_boy.colors, m);
  check_every_frame(game_boy.script, game_boy.colors, m);
  // Whatever reads the tables between frames (the views, a screenshot of
  // the tile sheet) sees them as they fit the tiles of now.
  follow_tile_data(game_boy.colors, m.mem);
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
  const uint8_t ly = m.mem.io[kLy];
  const uint8_t window_line = m.lcd.window_line;
  const bool window_y_reached = m.lcd.window_y_reached;
  // The window's rows count from 0 at the top of every picture.
  m.lcd.window_line = 0;
  m.lcd.window_y_reached = false;
  follow_tile_data(game_boy.colors, m.mem);
  for (int line = 0; line < kScreenHeight; ++line) {
    m.mem.io[kLy] = static_cast<uint8_t>(line);
    game_boy.render_line(m);
  }
  m.mem.io[kLy] = ly;
  m.lcd.window_line = window_line;
  m.lcd.window_y_reached = window_y_reached;
}

}  // namespace vantor

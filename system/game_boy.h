// The whole emulated console inside Console: the core machine with the
// colour tables, the colorization script and the sound unit that the core
// reaches through its hooks, and the operations that drive it all, loading a
// ROM and running a frame. Only system/ and the tests see it; the front ends
// have Console.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "colorize/script_state.h"
#include "core/machine.h"
#include "core/timing.h"
#include "persist/state.h"
#include "sound/sound_unit.h"
#include "system/cheat_code.h"
#include "system/console.h"
#include "system/palette_presets.h"
#include "video/color_tables.h"
#include "video/frame_lines.h"
#include "video/render_cache.h"
#include "video/video_snapshot.h"

namespace vantor {

// Each time a game switches the LCD on, LY starts again at 0, and a game that
// keeps doing so never lets line 143 end. run_frame gives up after this many
// clocks, so that such a game cannot hold the emulation thread for ever. An
// LCD switched on once during V-blank stretches a frame to about twice its
// length, well below this.
inline constexpr int32_t kMaxFrameClocks = 4 * kFrameClocks;

struct GameBoy final : MachineHooks {
  Machine machine;
  ColorTables colors;
  // What the lines of the last frame drawn were drawn with, for the views.
  FrameLines lines;
  RenderCache render_cache;
  SoundUnit sound;
  // The colours of a game without a script, from its load on.
  DmgPalette player_palette = default_palette_preset().colours;
  // The scene checks the machine asked for, one at each LCD switch-on.
  uint32_t lcd_switch_ons = 0;
  // The GameShark codes in force, written after every frame; the Game Genie
  // codes are the machine's ROM patches.
  std::vector<CheatCode> ram_cheats;
  // Declared last so that its watcher thread is stopped first.
  ScriptState script;

  // Installs this object as the machine's hooks.
  GameBoy();
  GameBoy(const GameBoy&) = delete;
  GameBoy& operator=(const GameBoy&) = delete;

  // The hooks: the line goes through the colour tables and is noted in
  // lines, a new scene and a restored state go to the script, the sound
  // registers to the sound unit.
  void render_line(Machine& machine, uint8_t ly, LineWindow window, SpecifiedRules rules) override;
  void render_line(Machine& machine, uint8_t ly, LineWindow window, HardwareRules rules) override;
  void scene_check(Machine& machine) override;
  void state_restored(Machine& machine) override;
  void sound_write(Machine& machine, uint8_t offset, uint8_t value, SpecifiedRules rules) override;
  void sound_write(Machine& machine, uint8_t offset, uint8_t value, HardwareRules rules) override;
  void sound_counters_changed(Machine& machine) override;
};

// Resets the console with the cartridge image at path, reads its battery file
// and runs its colorization script's init; the game runs by the rules of
// profile until the next load or reset. Not loaded, with nothing changed,
// when the file cannot be opened, is not a regular file, is larger than any
// cartridge or too short to hold the header that says what cartridge it is.
RomLoad load_rom(GameBoy& game_boy, const std::string& path, EmulationProfile profile = EmulationProfile::kSpecified);

// Starts the loaded game again as if the console had been switched off and
// on: everything as load_rom leaves it, from the image already in memory
// (the file may have changed or gone since), by the rules of profile. False
// without a game.
bool reset_game(GameBoy& game_boy, EmulationProfile profile = EmulationProfile::kSpecified);

// Draws a game without a script in player_palette from now on; a game
// with a script keeps its script's colours.
void apply_player_palette(GameBoy& game_boy);

// Runs until the LCD reports the end of the frame, or for kMaxFrameClocks at
// most; draws only when render is set.
void run_frame(GameBoy& game_boy, bool render);

// A save state restored into the whole console: the machine from the bytes
// of a state file (or the slot's file), then the sound unit, which takes up
// the restored sound registers as the machine's hooks would have handed them
// over. Nothing changes when the file is not a state this machine can take.
StateLoadOutcome state_restore(GameBoy& game_boy, std::span<const uint8_t> file);
StateLoadOutcome state_load(GameBoy& game_boy, int slot);

// The machine's video memory, registers, picture, lines and colour tables,
// with the scene its script last chose, copied into an existing snapshot
// without allocating.
void take_video_snapshot(const GameBoy& game_boy, VideoSnapshot& snapshot);

// Draws the whole picture into frame_buffer from video memory, the sprite
// table and the LCD registers as they stand, without running the machine:
// for a state loaded while the game is paused, or for showing any moment the
// machine was put back to. Every line is drawn with the registers of now, so
// effects a game makes by changing them between lines are not seen; the
// window counts its lines from the top of the picture. The machine is left
// as it was. Nothing without a game.
void redraw_frame(GameBoy& game_boy);

// The cheats in force from now on, replacing those before.
void set_cheats(GameBoy& game_boy, std::span<const CheatCode> cheats);

// The machine inside a console, for the tests that set one up by hand.
GameBoy& game_boy_of(Console& console);

}  // namespace vantor

// The console as every front end drives it: the window, vantor-cli and any
// front end to come see the game through this class alone. Its machine,
// colour tables, sound unit and script are its own; what it hands out are
// values and the sinks it is given.
//
// Nothing above system/ includes a header of the layers below it but these,
// the value types the console takes and returns (layers.txt lists them for
// the build and the layer check):
//   core/host.h             Host and its sinks, LogLevel, TraceLine, HardwareNeed
//   core/profile.h          EmulationProfile
//   core/bus/joypad.h       the buttons' bits of joypad_state, JoypadChange
//   core/timing.h           the clock rate and the frame rate
//   colorize/script_host.h  ScriptHost and its sinks, SceneSection
//   colorize/script_check.h ScriptCheck and the checker's diagnostics
//   persist/state.h         StateLoadOutcome, kStateSlots
//   system/cheat_code.h     CheatCode and parse_cheat
//   system/palette_presets.h DmgPalette and the presets of a game without a script
//   persist/battery.h       BatteryImage, and battery_write for its copies
//   persist/save_moment.h   SaveMoment, when the cartridge RAM holds a whole save
//   video/frame_rgb.h       PictureRgb and the picture's size
//   video/screenshot.h      the picture written as a new PNG file
//   video/png_file.h        pictures written as PNG files
//   video/gif_file.h        pictures written as an animated GIF
//   video/rgb_canvas.h      RgbCanvas, the tile sheet's and the screen map's
//   video/tiles_shown.h     TileSet, and the places where a snapshot shows its tiles
//   video/colouring_rule.h  which rule of the script colours a tile shown
//   video/tile_sheet.h      SheetShades, how the tile sheet draws shades
//   video/video_snapshot.h  VideoSnapshot, for the video-memory views
//   video/frame_lines.h     FrameLines, what each line of a snapshot's frame was drawn with
//   video/screen_inspect.h  what the views read from a snapshot
//   video/lcd_layout.h      where a snapshot holds the maps and sprites
//   video/screen_map.h      the screen map drawn from a snapshot
//   sound/wav_writer.h      the frames' sound written as a WAV file
// Their functions that take a Machine are out of reach: nothing above
// system/ can name one.
//
// One thread at a time drives a console (the window's emulation lock sees
// to it). mix_output alone runs beside the others, on the audio thread, and
// joypad_state may be written from any thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "colorize/script_check.h"
#include "colorize/script_host.h"
#include "core/host.h"
#include "core/profile.h"
#include "persist/battery.h"
#include "persist/save_moment.h"
#include "persist/state.h"
#include "platform/audio_format.h"
#include "platform/file_io.h"
#include "system/cheat_code.h"
#include "system/palette_presets.h"
#include "video/frame_rgb.h"
#include "video/rgb_canvas.h"
#include "video/tile_sheet.h"
#include "video/tiles_shown.h"
#include "video/video_snapshot.h"

namespace vantor {

struct GameBoy;

// How a load went: whether the game runs, and what is wrong with the file.
struct RomLoad {
  bool loaded = false;
  // Not loaded: why ("No such file or directory", "not a regular file", "too
  // short to hold a cartridge header (24 bytes)"). Loaded: what the console's
  // own test of the header found wrong, for a warning (the file may be no
  // cartridge at all), or "" when it found nothing.
  std::string problem;
  // Loaded: what was wrong with the battery file, for a warning (one larger
  // than any, left unread; a clock that starts again from zero), or "".
  std::string battery_problem;

  explicit operator bool() const { return loaded; }
};

// What the header of the loaded cartridge says and where its files are.
struct RomFacts {
  std::string rom_path;
  std::string title;        // the title bytes up to the first NUL, unchanged
  std::string script_path;  // the colorization script the title names, beside the ROM
  // Why what stands at script_path cannot be the script (a named pipe, too
  // large); "" when it can, or when nothing is there.
  std::string script_problem;
  uint8_t type_byte = 0;
  const char* controller = "";  // what the type runs as under the game's profile: "MBC1", "none"...
  bool known_type = false;      // false: an unknown type, run as MBC3
  uint32_t rom_size = 0;        // bytes, as the header's size byte gives them
  uint8_t rom_size_byte = 0;
  uint32_t ram_size = 0;  // bytes the header declares
  uint8_t ram_size_byte = 0;
  uint32_t ram_in_use = 0;       // bytes the game keeps (MBC2's built-in 512 among them)
  bool ram_has_battery = false;  // that RAM belongs in the battery file
  std::string battery_path;
};

// What tells one game from another among the player's settings of each
// game: the header's checksum (0x14D) and its title bytes up to the first
// NUL, as they stand whatever the file is called or wherever it is kept.
struct GameIdentity {
  uint8_t header_checksum = 0;
  std::string title;

  auto operator<=>(const GameIdentity&) const = default;
};

// The scene the script checked last, and the section it ran for it.
struct ScriptScene {
  uint32_t crc = 0;
  SceneSection section = SceneSection::None;

  bool operator==(const ScriptScene&) const = default;
};

// What the game's colorization script is and did.
struct ScriptReport {
  std::string path;     // the script the cartridge title names, beside the ROM; "" without a game
  bool active = false;  // it was found and runs
  int errors = 0;       // errors of its last run, at its load or its last reload
  std::string first_error;
  bool selects_tiles = false;         // its scene checksum covers some tile (addtilecrc)
  bool selects_map_cells = false;     // its scene checksum covers some map cell (addmapcrc)
  bool shows_scene_checksum = false;  // it asked for the checksum to be shown (autoshowvramcrc)
  // At its last reload, its init would have done something else than the
  // one that ran as the game loaded: loading the game again applies it.
  bool init_changed = false;
  std::optional<ScriptScene> scene;  // none until it has checked a scene
};

// What the game did to its cartridge RAM: the writes that reached it, and
// how often it was switched off after writes. The counts only grow while a
// game runs; a front end that keeps the battery file watches them, with
// whether the RAM is switched on now (SaveMoment).
struct CartRamActivity {
  uint32_t writes = 0;
  uint32_t closes = 0;
  bool enabled = false;
};

class Console {
 public:
  Console();
  ~Console();
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  // Loading and resetting.

  // Resets the console with the cartridge image at path, reads its battery
  // file and runs its colorization script's init; the game runs by the
  // rules of profile until the next load or reset. A path ending in .zip
  // (in any letter case) is an archive, whose first Game Boy ROM (.gb,
  // .gbc, .sgb) is loaded; the battery file, states and script stay beside
  // the archive, named after it. Not loaded, with nothing changed, when the
  // file cannot be opened, is not a regular file, is larger than any
  // cartridge or too short to hold the header, is a damaged archive or one
  // without a ROM, or holds a game for the Game Boy Color alone (0x143 =
  // 0xC0; one that also runs on the monochrome console, 0x80, runs as it
  // does there).
  RomLoad load_rom(const std::string& path, EmulationProfile profile = EmulationProfile::kSpecified);
  // Starts the loaded game again as if switched off and on, from the image
  // in memory, by the rules of profile. False without a game.
  bool reset_game(EmulationProfile profile = EmulationProfile::kSpecified);
  bool has_game() const;
  // The ROM loaded last, as it was given to load_rom; "" before.
  const std::string& rom_path() const;
  EmulationProfile profile() const;
  RomFacts rom_facts() const;
  // The loaded game's; empty without one.
  GameIdentity game_identity() const;

  // Running.

  // Runs until the LCD reports the end of the frame; draws only when render
  // is set (a frame run undrawn leaves the picture as it was).
  void run_frame(bool render);
  // Draws the picture again from video memory and the registers as they
  // stand, without running: for a moment rewound to. Nothing without a game.
  void redraw_frame();
  // Draws the frame the game shows next, line by line with the registers it
  // gives each, on a copy of the console with nothing attached, so that the
  // game stays at its moment: for a state just loaded while the game is
  // paused (a game that switches sprites off under its status bar shows
  // them). Nothing without a game.
  void draw_next_frame();

  // The picture and the buttons.

  // The last picture drawn, 160 x 144; black before the first.
  void picture(PictureRgb& rgb) const;
  // The eight buttons, active low (kJoypadA...), which the game reads at
  // once: any thread may write them.
  std::atomic<uint8_t>& joypad_state();

  // Sound, taken either way but not both.

  // Audio thread: the next platform::kAudioBufferFrames stereo frames as the speaker
  // gets them, at the pace of a device.
  void mix_output(int16_t* frames);
  // After each frame run: what that frame is worth of sound at 44100 Hz, as
  // vantor-cli --audio records it; valid until the next call.
  std::span<const int16_t> frame_sound();

  // Save states, in the slots' files beside the ROM or in memory.

  // Writes the slot's file (0-9). Fails without a game, for another slot, or
  // when the file cannot be written (the previous one is then intact).
  WriteResult state_save(int slot);
  // Loads the slot's file; the whole file is checked first, and a state
  // that does not fit changes nothing.
  StateLoadOutcome state_load(int slot);
  std::string state_path(int slot) const;
  // How many bytes a state of the game takes: the same for as long as it
  // runs, from its load or reset on.
  size_t state_size() const;
  // The most bytes a state of the loaded game takes in either profile, for a
  // front end that keeps states of one size through resets that change it.
  size_t state_size_limit() const;
  // The state as the slots' files hold it, into memory the caller keeps (no
  // allocation): the bytes written, or 0 when out is smaller than
  // state_size.
  size_t state_save(std::span<uint8_t> out) const;
  // Loads a state from memory as state_load(slot) does from a file.
  StateLoadOutcome state_load(std::span<const uint8_t> state);

  // The battery: the cartridge RAM and clock that outlive a power-off.

  // Writes the battery file beside the ROM now; nothing to write counts as done.
  BatteryWriteResult battery_save() const;
  std::string battery_path() const;
  // Whether the game keeps a battery file (battery RAM or a clock).
  bool keeps_battery_file() const;
  // The file every program that runs the game locks while it does: named
  // after the battery file, so that ROMs that share their saves share it.
  std::string save_lock_path() const;
  // Before the battery file of a game about to end is written: runs the game
  // on, undrawn, frame by frame, until moment (which followed its frames)
  // says the RAM holds a whole save, or has waited its longest. Nothing runs
  // when it already does. The game is ending, so the frames it runs are not
  // missed. True when the RAM holds a whole save; false when it is to be
  // written in the middle of the game's writes after all.
  bool finish_save(SaveMoment& moment);
  // A copy of what the battery file would hold, and its path, for writing
  // later on another thread. False, with image untouched, for a game without
  // battery file.
  bool battery_image(BatteryImage& image) const;
  CartRamActivity cart_ram_activity() const;
  // The battery-backed cartridge RAM itself, for a front end that keeps it
  // in a place of its own: the game sees what is written there at once.
  // Empty when the cartridge keeps none.
  std::span<uint8_t> battery_ram();
  // The cartridge clock as the battery file's trailer after the RAM holds
  // it (the counters and the time of the save); empty without a clock.
  std::vector<uint8_t> clock_save() const;
  // Sets the clock from such bytes, counting on the time since they were
  // saved; a clock no battery kept (saved before 1970 or after 2100, a
  // register beyond its count) starts from zero. Nothing, with the clock
  // untouched, for bytes that are no trailer or a game without a clock;
  // otherwise what was wrong with them, for the player ("the clock cannot be
  // right (...): it starts again from zero"), or "".
  std::optional<std::string> clock_load(std::span<const uint8_t> trailer);

  // The colours of a game without a script, from now on and for the games
  // loaded after (the default preset's until set). A game with a script
  // keeps its script's colours.
  void set_palette(const DmgPalette& palette);
  const DmgPalette& palette() const;

  // Cheats.

  // The codes in force from now on, replacing those before: Game Genie
  // codes patch what the game reads from its ROM, GameShark codes write
  // their byte after every frame. None after a game is loaded; a reset
  // keeps them. No state holds them.
  void set_cheats(std::span<const CheatCode> cheats);
  // Where the game's cheats are kept: game.cht beside the ROM, or in the
  // save folder when the ROM's folder takes no new files.
  std::string cheat_path() const;

  // The views and the script.

  // The video memory, registers, picture and colour tables, with the scene
  // the script last chose, copied into an existing snapshot without
  // allocating.
  void take_video_snapshot(VideoSnapshot& snapshot) const;
  // Which tiles the last frame showed, and the sheet of all 384 tiles drawn
  // through the colour tables with those marked, their colour numbers
  // turned into shades as `shades` says.
  TileSet tiles_shown() const;
  RgbCanvas tile_sheet(const TileSet& shown, SheetShades shades = SheetShades::kByBgp) const;
  ScriptReport script_report() const;
  // How many times the game switched the LCD on since the console was made:
  // the moments a script without checkeveryframe looks for a new scene.
  uint32_t lcd_switch_ons() const;
  // Reads the game's script without running it (its case variant when only
  // that exists) and reports every mistake it can see.
  ScriptCheck check_script() const;

  // Where the console's reports go: the machine's diagnostics, link port
  // and hints, and the script's boxes, errors and scenes. Each replaces the
  // sinks attached before; unset sinks report nothing.
  void attach(Host host);
  void attach(ScriptHost host);

 private:
  struct Priv;
  std::unique_ptr<Priv> priv_;

  // The tests' way to the machine inside (system/game_boy.h).
  friend GameBoy& game_boy_of(Console& console);
};

// Whether a file's name is one of the files load_rom takes for a game:
// ".gb", ".gbc", ".sgb" or ".zip", in any letter case. (load_rom tries any
// other name as a ROM file all the same.)
bool is_rom_file_name(const std::string& path);

// The identity of the game at rom_path from its header alone (in a .zip,
// its first ROM's): nothing of the game loads. Nothing when no whole header
// can be read.
std::optional<GameIdentity> game_identity_of(const std::string& rom_path);

// The check of the script the ROM at rom_path would use, from its header
// alone: nothing of the game loads or runs. Nothing when the header cannot
// be read.
std::optional<ScriptCheck> check_script_of_rom(const std::string& rom_path);

}  // namespace vantor

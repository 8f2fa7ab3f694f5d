// The whole emulated console: the core machine with the colour tables, the
// colorization script and the sound unit that the core reaches through its
// hooks, and the two operations that drive it all, loading a ROM and running
// a frame.
#pragma once

#include <cstdint>
#include <string>

#include "colorize/script_state.h"
#include "core/machine.h"
#include "core/timing.h"
#include "sound/sound_unit.h"
#include "video/color_tables.h"

namespace vantor {

inline constexpr uint32_t kMaxRomFileSize = 8u * 1024 * 1024;

// Each time a game switches the LCD on, LY starts again at 0, and a game that
// keeps doing so never lets line 143 end. run_frame gives up after this many
// clocks, so that such a game cannot hold the emulation thread for ever. An
// LCD switched on once during V-blank stretches a frame to about twice its
// length, well below this.
inline constexpr int32_t kMaxFrameClocks = 4 * kFrameClocks;

struct GameBoy {
  Machine machine;
  ColorTables colors;
  SoundUnit sound;
  // Declared last so that its watcher thread is stopped first.
  ScriptState script;

  // Installs the machine's hooks, which point back at this object.
  GameBoy();
  GameBoy(const GameBoy&) = delete;
  GameBoy& operator=(const GameBoy&) = delete;
};

// How a load went: whether the game runs, and what is wrong with the file.
struct RomLoad {
  bool loaded = false;
  // Not loaded: why ("No such file or directory", "not a regular file", "too
  // short to hold a cartridge header (24 bytes)"). Loaded: what the console's
  // own test of the header found wrong, for a warning (the file may be no
  // cartridge at all), or "" when it found nothing.
  std::string problem;

  explicit operator bool() const { return loaded; }
};

// Resets the console with the cartridge image at path, reads its battery file
// and runs its colorization script's init. Not loaded, with nothing changed,
// when the file cannot be opened, is not a regular file, is larger than any
// cartridge or too short to hold the header that says what cartridge it is.
RomLoad load_rom(GameBoy& game_boy, const std::string& path);

// Runs until the LCD reports the end of the frame, or for kMaxFrameClocks at
// most; draws only when render is set.
void run_frame(GameBoy& game_boy, bool render);
}  // namespace vantor

// Battery RAM files: the cartridge RAM of each game kept in a ".sav" file
// beside its ROM (or in the save folder), and the rule that names every file
// a game keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/file_io.h"

namespace vantor {

struct Machine;

// No battery file is larger: the largest cartridge RAM and the clock after
// it. A larger file is no battery file of any cartridge, and is neither read
// nor replaced.
inline constexpr size_t kMaxBatteryFileSize = 131072 + 48;

// The game's file of that suffix (".sav", ".st3"), where it is written: the
// ROM's path with the extension of its file name replaced by suffix,
// games/tetris.gb gives games/tetris.sav, a.b.gb gives a.b.sav; in the
// user's save folder when the ROM's folder takes no new files
// (game_files_base, save_folder.h). A file name without an extension (a
// leading '.' does not start one) gets the suffix appended, so the result
// never names the ROM itself.
std::string rom_path_with_suffix(const Machine& machine, std::string_view suffix);

// The game's file of that suffix to read: the one written, or, while the
// save folder has none, the one beside the ROM (file_to_read).
std::string rom_file_to_read(const Machine& machine, std::string_view suffix);

// The battery file written: <rom>.sav.
std::string battery_path(const Machine& machine);

// The file every program that runs the game locks while it does
// (<rom>.sav.lock): named after the battery file, so that the ROMs that
// share their saves (game.gb and game.bin) share it too.
std::string save_lock_path(const Machine& machine);

// Reads the game's ".sav" file (rom_file_to_read) into the cartridge RAM: at most the
// RAM in use; a shorter file fills its own length. A missing or unreadable file
// leaves the RAM as cart_init cleared it. A clock trailer after the RAM sets
// a running cartridge clock, counted on to now (UNIX seconds); without one it
// is kept to be written back as it was. Returns what was wrong with the
// file, for a warning: larger than any battery file (then nothing is read),
// or a clock trailer no battery kept (the clock starts from zero); "" when
// nothing was.
std::string battery_load(Machine& machine, int64_t now = platform::unix_time_now());

// Whether the game keeps a battery file: its cartridge has RAM with a battery
// or a clock, and a ROM is loaded.
bool keeps_battery_file(const Machine& machine);

// The cartridge RAM as it stood and the file it belongs in, so that the copy
// can be taken under the emulation lock and written after it.
struct BatteryImage {
  std::string path;
  std::vector<uint8_t> bytes;
};

// Copies the cartridge RAM into image, reusing its buffers, with the clock
// trailer after it: the running clock's, saved at now (UNIX seconds), or the
// one battery_load kept. False, with image untouched, for a cartridge
// without RAM or clock or when no ROM is loaded: such a game has no battery
// file.
bool battery_image(const Machine& machine, BatteryImage& image, int64_t now = platform::unix_time_now());

// How a battery write went: the file itself (its result), and the backup
// beside it, which never costs the save itself.
struct BatteryWriteResult : WriteResult {
  // Why the previous file was not kept as its backup ("game.sav.bak: a
  // directory, not a regular file: ..."); "" when it was, or when there was
  // nothing to keep.
  std::string backup_problem;
};

// Writes ram to the battery file at path, replacing the previous file only
// once the new one is complete. A file that already holds exactly these
// bytes is left alone. Otherwise the previous file, if any, is kept whole
// first as "<file>.bak" beside the file really written (a symbolic link is
// followed), with that file's permissions, replacing the backup before it:
// one generation, so that a save the game damaged, or the RAM of another
// game's save state, can still be undone. The backup is a regular file or
// nothing: a directory, named pipe or symbolic link in its place is left
// alone and no backup is kept. Anything but a regular file in the battery
// file's place is refused, and so is a file larger than any battery file
// (EFBIG): it is no save of ours, and stays as it is.
BatteryWriteResult battery_write(const std::string& path, std::span<const uint8_t> ram);

// battery_image and battery_write at once; nothing to write counts as done.
// The desktop program writes the file while the game runs, with every state
// save, before another ROM replaces the game and as it ends; vantor-cli after
// its last frame: the game's saved progress is never lost with the machine.
BatteryWriteResult battery_save(const Machine& machine);

}  // namespace vantor

// Battery RAM files: the cartridge RAM of each game kept in a ".sav" file
// beside its ROM, and the rule that names every file kept beside the ROM.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clock.h"
#include "platform/file_io.h"

namespace vantor {

struct Machine;

// rom_path with the extension of its file name replaced by suffix (".sav",
// ".st3"): games/tetris.gb gives games/tetris.sav, a.b.gb gives a.b.sav. A
// file name without an extension (a leading '.' does not start one) gets the
// suffix appended, so the result never names the ROM itself.
std::string rom_path_with_suffix(const Machine& machine, std::string_view suffix);

// The battery file beside the ROM: <rom>.sav.
std::string battery_path(const Machine& machine);

// Reads the ".sav" file beside the ROM into the cartridge RAM: at most the
// RAM in use; a shorter file fills its own length. A missing or unreadable file
// leaves the RAM as cart_init cleared it. A clock trailer after the RAM sets
// a running cartridge clock, counted on to now (UNIX seconds); without one it
// is kept to be written back as it was.
void battery_load(Machine& machine, int64_t now = platform::unix_time_now());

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

// Writes ram to the battery file at path, replacing the previous file only
// once the new one is complete. A file that already holds exactly these
// bytes is left alone. Otherwise the previous file, if any, is kept whole
// first as "<file>.bak" beside the file really written (a symbolic link is
// followed), with that file's permissions, replacing the backup before it:
// one generation, so that a save the game damaged, or the RAM of another
// game's save state, can still be undone. Anything but a regular file in the
// battery file's place is refused.
WriteResult battery_write(const std::string& path, std::span<const uint8_t> ram);

// battery_image and battery_write at once; nothing to write counts as done.
// The desktop program writes the file while the game runs, with every state
// save, before another ROM replaces the game and as it ends; vantor-cli after
// its last frame: the game's saved progress is never lost with the machine.
WriteResult battery_save(const Machine& machine);

}  // namespace vantor

// Battery RAM files: the cartridge RAM of each game kept in a ".sav" file
// beside its ROM, and the rule that names every file kept beside the ROM.
#pragma once

#include <string>
#include <string_view>

namespace vantor {

struct Machine;

// rom_path with the extension of its file name replaced by suffix (".sav",
// ".st3"): games/tetris.gb gives games/tetris.sav, a.b.gb gives a.b.sav. A
// file name without an extension (a leading '.' does not start one) gets the
// suffix appended, so the result never names the ROM itself.
std::string rom_path_with_suffix(const Machine& machine, std::string_view suffix);

// Reads the ".sav" file beside the ROM into cart_ram: at most cart_ram_size
// bytes; a shorter file fills its own length. A missing or unreadable file
// leaves the RAM as cart_init cleared it.
void battery_load(Machine& machine);

// Writes the cartridge RAM to the ".sav" file beside the ROM, replacing the
// previous file only once the new one is complete. Writes nothing for a
// cartridge without RAM or when no ROM is loaded. False only when a file was
// due and could not be written.
//
// Besides the Save State key, the window calls this before another ROM
// replaces the running one and when the application exits, so that the
// game's saved progress is never lost with the machine.
bool battery_save(Machine& machine);

}  // namespace vantor

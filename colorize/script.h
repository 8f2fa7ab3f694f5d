// Finding, running and reloading the colorization script of the loaded game.
#pragma once

#include <cstdint>
#include <string>

namespace vantor {

struct Machine;

// Opens the script named after the cartridge title and runs its init label.
int script_load(Machine& machine, const std::string& rom_path);

// Recomputes the scene checksum and runs its section when it changed.
void colorize_check(Machine& machine);

// Runs the section labelled with the checksum, or the default section.
void script_run_section(Machine& machine, uint32_t crc);

// Runs the current scene's section again when the script changed on disk.
void script_end_of_frame(Machine& machine);

}  // namespace vantor

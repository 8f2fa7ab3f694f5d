// vantor-cli --check: the mistakes of the colorization script a ROM would
// use, found without running the game.
#pragma once

#include <cstdio>
#include <string>

namespace vantor::cli {

// Prints each diagnostic to out as "FILE:LINE:COL: error|warning: message"
// and a summary to err. Returns 0 without errors, 3 with errors, and 1 when
// the ROM cannot be read or has no script.
int check_rom_script_command(const std::string& rom_path, std::FILE* out, std::FILE* err);

}  // namespace vantor::cli

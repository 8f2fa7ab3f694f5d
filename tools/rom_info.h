// What vantor-cli --info tells about a cartridge: its header facts and the
// files Vantor keeps beside it.
#pragma once

#include <string>

namespace vantor {
struct Machine;
}

namespace vantor::cli {

// Lines of "name: value" for a machine with the ROM loaded; the paths are
// as absolute as the ROM path it was loaded from.
std::string describe_rom(const Machine& machine);

}  // namespace vantor::cli

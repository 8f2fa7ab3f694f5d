// What vantor-cli --info tells about a cartridge: its header facts and the
// files Vantor keeps beside it.
#pragma once

#include <string>

namespace vantor {
class Console;
}

namespace vantor::cli {

// Lines of "name: value" for a console with the ROM loaded; the paths are
// as absolute as the ROM path it was loaded from.
std::string describe_rom(const Console& console);

}  // namespace vantor::cli

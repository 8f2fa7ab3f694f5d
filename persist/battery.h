// Battery RAM files: the cartridge RAM of each game beside its ROM.
#pragma once

#include <string>

namespace vantor {

struct Machine;

// Reads the ".sav" file beside the ROM into cart_ram, if there is one.
void battery_load(Machine& machine);

}  // namespace vantor

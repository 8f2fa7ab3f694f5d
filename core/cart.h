// Cartridge header checks and the bank controllers (none, MBC1, MBC2, MBC3).
#pragma once

#include <cstdint>

namespace vantor {

struct Machine;

// The size of the buffer a cartridge file of file_size bytes is loaded into:
// at least kMinRomSize and a whole number of ROM banks, so the bus can
// address both halves of the ROM area whatever the file holds.
uint32_t cart_image_size(uint32_t file_size);

// Checks the header of a freshly loaded rom_image of buffer_size bytes, sets the
// ROM and RAM sizes, resets the banking state and binds the handlers.
void cart_init(Machine& machine, uint32_t buffer_size);

// The ROM bank that the controller shows at 0x4000-0x7FFF.
uint32_t cart_switchable_rom_bank(const Machine& machine);

}  // namespace vantor

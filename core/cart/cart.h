// Cartridge header checks and the bank controllers: none, MBC1, MBC2 and
// MBC3; the hardware profile adds MBC5, the clock of MBC3 cartridges and the
// console's MBC1 bank mapping.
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

// 0xA000-0xBFFF while it goes through the cartridge's handlers
// (CartState::Hardware::ram_handled).
uint8_t cart_ram_read(Machine& machine, uint16_t address);
void cart_ram_write(Machine& machine, uint16_t address, uint8_t value);

// After a save state has been loaded into the cartridge's fields: the banks
// shown and the RAM window, as its registers make them.
void cart_restored(Machine& machine);

// The bytes of cart_ram_banks that hold the game's data, from offset 0: what
// the header declares, or the 512 built into an MBC2 chip, whose header
// declares none. Save states carry exactly these bytes.
uint32_t cart_ram_in_use(const Machine& machine);

// Whether that RAM outlives power-off and so belongs in a battery file. Every
// declared RAM counts (a file costs nothing and some headers understate the
// battery); MBC2's built-in RAM only on the battery type 0x06.
bool cart_ram_has_battery(const Machine& machine);

}  // namespace vantor

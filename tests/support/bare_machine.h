// Machines for the core's tests, built without files and without the layers
// above the core: no colour tables, sound unit or script.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/machine.h"
#include "support/test_support.h"

namespace vantor::test {

inline constexpr uint32_t kBareRomSize = 32768;

// A machine with a zero-filled 32 KiB ROM (so the interrupt vectors hold
// NOPs) that the bus reads as it is and that writes leave alone; every
// register and memory as a fresh Machine has them.
std::unique_ptr<Machine> bare_machine();

// Gives the LCD clocks by the rules of the machine's profile, without drawing.
void lcd_clocks(Machine& machine, int32_t clocks);

// Puts bytes into the ROM image from address on.
void put_rom(Machine& machine, uint16_t address, const std::vector<uint8_t>& bytes);

// A machine started as loading a ROM starts one, with image as its
// cartridge: powered on under the given profile, its controller chosen by
// the header. What it reports meanwhile is written into reports when given
// (see write_reports_into), which must then outlive the machine.
std::unique_ptr<Machine> machine_with_image(const std::vector<uint8_t>& image, std::string* reports = nullptr,
                                            EmulationProfile profile = EmulationProfile::kSpecified);
std::unique_ptr<Machine> machine_with_rom(const RomSpec& spec, std::string* reports = nullptr,
                                          EmulationProfile profile = EmulationProfile::kSpecified);

}  // namespace vantor::test

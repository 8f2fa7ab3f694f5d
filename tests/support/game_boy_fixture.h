// Consoles for the tests of the layers that build on the whole machine.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor::test {

// A console on the heap with the ROM written into dir as name and loaded
// under the given profile.
std::unique_ptr<GameBoy> game_boy_with_rom(const TempDir& dir, const RomSpec& spec, const std::string& name = "test.gb",
                                           EmulationProfile profile = EmulationProfile::kSpecified);
std::unique_ptr<GameBoy> game_boy_with_image(const TempDir& dir, const std::vector<uint8_t>& image,
                                             const std::string& name = "test.gb",
                                             EmulationProfile profile = EmulationProfile::kSpecified);

// The same as the front ends hold it; game_boy_of reaches the machine inside.
std::unique_ptr<Console> console_with_rom(const TempDir& dir, const RomSpec& spec, const std::string& name = "test.gb",
                                          EmulationProfile profile = EmulationProfile::kSpecified);

}  // namespace vantor::test

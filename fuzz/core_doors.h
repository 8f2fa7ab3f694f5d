// The libretro core's doors for the inputs of the ROM and state targets, so
// that each input reaches the core's load paths as well as the machine's:
// built only with the core (VANTOR_FUZZ_CORE_DOORS).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vantor::fuzz {

// The cartridge image at rom_path loaded by the core, as RetroArch loads a
// game, and run for a few frames when it loads.
void core_runs_rom(const std::string& rom_path);

// The bytes given to the core as a state by retro_unserialize, on the game at
// rom_path (loaded once), then a frame run from whatever was restored.
void core_loads_state(const std::string& rom_path, const uint8_t* data, size_t size);

}  // namespace vantor::fuzz

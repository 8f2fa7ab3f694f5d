// The ROM targets' one input: arbitrary bytes loaded as a cartridge image and
// run for a few frames with drawing and the sound mixer, by one profile's
// rules. Whatever the header says and whatever the code does, nothing may
// read or write out of bounds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "sound/sound.h"
#include "system/game_boy.h"

namespace vantor::fuzz {

// A few frames reach the code's first loops and register writes while
// keeping each input fast.
inline constexpr int kFramesPerRom = 3;
inline constexpr int kMixesPerRom = 2;

// The input stays in the file whose path it returns, for other doors to try.
inline const std::string& run_rom(const uint8_t* data, size_t size, EmulationProfile profile) {
  static const std::string rom_path = scratch_folder() + "/game.gb";
  write_input(rom_path, data, size);
  auto machine = std::make_unique<GameBoy>();
  if (!load_rom(*machine, rom_path, profile)) return rom_path;
  int16_t samples[kMixFrames * 2];
  for (int frame = 0; frame < kFramesPerRom; ++frame) run_frame(*machine, true);
  for (int mix = 0; mix < kMixesPerRom; ++mix) sound_mix(machine->sound, samples);
  return rom_path;
}

}  // namespace vantor::fuzz

// Feeds arbitrary bytes to load_rom as a cartridge image and runs a few frames
// of it with drawing and the sound mixer, then to the libretro core's load
// (where it is built): whatever the header says and whatever the code does,
// nothing may read or write out of bounds.
//
//   fuzz_rom -close_fd_mask=1 -max_len=65536 fuzz/corpus/rom
#include <cstdint>
#include <memory>
#include <string>

#include "core_doors.h"
#include "fuzz_support.h"
#include "sound/sound.h"
#include "system/game_boy.h"

namespace {

// A few frames reach the code's first loops and register writes while
// keeping each input fast.
constexpr int kFramesPerInput = 3;
constexpr int kMixesPerInput = 2;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string rom_path = vantor::fuzz::scratch_folder() + "/game.gb";
  vantor::fuzz::write_input(rom_path, data, size);
  auto machine = std::make_unique<vantor::GameBoy>();
  if (!vantor::load_rom(*machine, rom_path)) return 0;
  int16_t samples[vantor::kMixFrames * 2];
  for (int frame = 0; frame < kFramesPerInput; ++frame) vantor::run_frame(*machine, true);
  for (int mix = 0; mix < kMixesPerInput; ++mix) vantor::sound_mix(machine->sound, samples);
#ifdef VANTOR_FUZZ_CORE_DOORS
  vantor::fuzz::core_runs_rom(rom_path);
#endif
  return 0;
}

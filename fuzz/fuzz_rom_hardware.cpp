// Feeds arbitrary bytes to load_rom as a cartridge image and runs a few frames
// of it by the hardware-exact rules: their own processor, timers, controllers
// (MBC5, the MBC3 clock, the large RAMs), LCD and sound counters.
//
//   fuzz_rom_hardware -close_fd_mask=1 -max_len=65536 -len_control=0 fuzz/corpus/rom
#include <cstdint>

#include "rom_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantor::fuzz::run_rom(data, size, vantor::EmulationProfile::kHardware);
  return 0;
}

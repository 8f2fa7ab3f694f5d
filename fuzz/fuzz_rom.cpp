// Feeds arbitrary bytes to load_rom as a cartridge image and runs a few frames
// of it by the default rules.
//
//   fuzz_rom -close_fd_mask=1 -max_len=65536 -len_control=0 fuzz/corpus/rom
#include <cstdint>

#include "rom_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantor::fuzz::run_rom(data, size, vantor::EmulationProfile::kSpecified);
  return 0;
}

// Feeds arbitrary bytes to load_rom as a cartridge image and runs a few frames
// of it by the default rules, then to the libretro core's load (where it is
// built).
//
//   fuzz_rom -close_fd_mask=1 -max_len=65536 -len_control=0 fuzz/corpus/rom
#include <cstdint>
#include <string>

#include "core_doors.h"
#include "rom_run.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& rom_path = vantor::fuzz::run_rom(data, size, vantor::EmulationProfile::kSpecified);
#ifdef VANTOR_FUZZ_CORE_DOORS
  vantor::fuzz::core_runs_rom(rom_path);
#else
  (void)rom_path;
#endif
  return 0;
}

// Feeds arbitrary bytes to the reader of the settings file: every input gives
// settings the program offers, and writing them back gives a file the reader
// reads as the same settings.
//
//   fuzz_settings fuzz/corpus/settings
#include <cstdint>
#include <string>

#include "frontend/files/player_settings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string settings_path = vantor::fuzz::scratch_folder() + "/settings.ini";
  vantor::fuzz::write_input(settings_path, data, size);
  const vantor::PlayerSettings settings = vantor::LoadSettings(settings_path);
  if (!(vantor::ParseSettings(vantor::FormatSettings(settings)) == settings)) __builtin_trap();
  return 0;
}

// Feeds arbitrary bytes to the reader of the key bindings file: every input
// leaves fourteen codes, and writing them back gives a line the reader reads
// as the same codes.
//
//   fuzz_config fuzz/corpus/config
#include <cstdint>
#include <sstream>
#include <string>

#include "frontend/input/key_bindings.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string config_path = vantor::fuzz::scratch_folder() + "/config.cfg";
  vantor::fuzz::write_input(config_path, data, size);
  vantor::KeyBindings bindings;
  vantor::LoadKeyBindings(bindings, config_path);
  std::istringstream line(vantor::FormatKeyBindings(bindings));
  vantor::KeyBindings reread;
  vantor::ReadKeyBindings(line, reread);
  if (!(reread == bindings)) __builtin_trap();
  return 0;
}

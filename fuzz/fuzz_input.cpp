// Feeds arbitrary bytes to the readers of vantor-cli's pad input, as a file
// (--input, an entry a line) and as text (--input-text, entries apart by
// ';'): every input is either refused with a reason or gives changes whose
// frames rise, which a replay then presses frame by frame.
//
//   fuzz_input fuzz/corpus/input
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "tools/input_script.h"

namespace {

void replay(const std::optional<std::vector<vantor::cli::InputChange>>& changes, const std::string& error) {
  if (!changes) {
    if (error.empty()) __builtin_trap();
    return;
  }
  for (size_t i = 1; i < changes->size(); ++i) {
    if ((*changes)[i].frame <= (*changes)[i - 1].frame) __builtin_trap();
  }
  if (changes->empty()) return;
  vantor::cli::InputPlayer player(*changes);
  std::atomic<uint8_t> joypad{0xFF};
  player.before_frame(changes->front().frame, joypad);
  player.before_frame(changes->back().frame, joypad);
  if (joypad.load() != changes->back().joypad) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input_path = vantor::fuzz::scratch_folder() + "/game.input";
  vantor::fuzz::write_input(input_path, data, size);
  std::string error;
  replay(vantor::cli::read_input_file(input_path, error), error);
  error.clear();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  replay(vantor::cli::parse_input(text, ';', error), error);
  return 0;
}

// Feeds arbitrary bytes to load_rom as a .zip archive: whatever its
// directory and members say, a load either refuses it with a reason or
// loads a cartridge no larger than any, and reads nothing out of bounds.
// A game loaded runs a frame.
//
//   fuzz_zip -max_len=65536 fuzz/corpus/zip
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/cart/cart_state.h"
#include "fuzz_support.h"
#include "system/game_boy.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string archive_path = vantor::fuzz::scratch_folder() + "/game.zip";
  vantor::fuzz::write_input(archive_path, data, size);
  auto machine = std::make_unique<vantor::GameBoy>();
  const vantor::RomLoad loaded = vantor::load_rom(*machine, archive_path);
  if (!loaded) {
    if (loaded.problem.empty()) std::abort();  // refused without a reason
    return 0;
  }
  if (machine->machine.cart.rom_image_size > vantor::kMaxRomFileSize) std::abort();
  vantor::run_frame(*machine, true);
  return 0;
}

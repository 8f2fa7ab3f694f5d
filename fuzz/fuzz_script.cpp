// Feeds arbitrary text to the colorization script interpreter: the text is
// the script of a cartridge whose code switches the LCD off and on, so init,
// the section of its scene, a few other sections and a drawn frame all run
// against it. No input may crash, hang or let the renderer read outside the
// tables.
//
//   fuzz_script -close_fd_mask=3 -timeout=10 fuzz/corpus/script
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "colorize/script.h"
#include "core/frame.h"
#include "core/machine.h"
#include "fuzz_support.h"

namespace {

constexpr uint32_t kOtherChecksums[] = {0x00000001, 0xECBB4B55, 0xFFFFFFFF};

// Title FUZZ, no controller; the code switches the LCD off, writes a byte of
// tile 0, switches it on again (a new scene) and loops.
std::vector<uint8_t> cartridge() {
  std::vector<uint8_t> rom(32768, 0);
  const uint8_t code[] = {
      0x3E, 0x11, 0xE0, 0x40,        // LD A,0x11; LDH (LCDC),A  LCD off
      0x3E, 0x5A, 0xEA, 0x00, 0x80,  // LD A,0x5A; LD (0x8000),A
      0x3E, 0x91, 0xE0, 0x40,        // LD A,0x91; LDH (LCDC),A  LCD on
      0x18, 0xFE,                    // JR -2
  };
  for (size_t i = 0; i < sizeof code; ++i) rom[0x100 + i] = code[i];
  const char title[] = "FUZZ";
  for (size_t i = 0; i < sizeof title - 1; ++i) rom[0x134 + i] = static_cast<uint8_t>(title[i]);
  return rom;
}

const std::string& rom_path() {
  static const std::string path = [] {
    const std::string created = vantor::fuzz::scratch_folder() + "/game.gb";
    const std::vector<uint8_t> rom = cartridge();
    vantor::fuzz::write_input(created, rom.data(), rom.size());
    return created;
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string script_path = vantor::fuzz::scratch_folder() + "/FUZZ.pal.ini";
  vantor::fuzz::write_input(script_path, data, size);
  auto machine = std::make_unique<vantor::Machine>();
  if (!vantor::load_rom(*machine, rom_path())) return 0;
  vantor::run_frame(*machine, true);
  for (uint32_t checksum : kOtherChecksums) vantor::script_run_section(*machine, checksum);
  vantor::run_frame(*machine, true);
  return 0;
}

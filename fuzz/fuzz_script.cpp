// Feeds arbitrary text to the colorization script interpreter: the text is
// the script of a cartridge whose code draws background, window and sprites
// and starts a new scene every other frame, so init, the sections of its
// scenes, the sections the script names, a reload and drawn frames all run
// against it. No input may crash, hang or let the renderer read outside the
// tables.
//
//   fuzz_script -close_fd_mask=3 -timeout=20 fuzz/corpus/script
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "colorize/script.h"
#include "fuzz_support.h"
#include "system/game_boy.h"

namespace {

constexpr size_t kCodeStart = 0x150;
constexpr size_t kMaxNamedSections = 4;
constexpr size_t kChecksumDigits = 8;
// A checksum that no seed names, so that the default section runs too.
constexpr uint32_t kUnnamedChecksum = 0xFFFFFFFF;

// Title FUZZ, no controller. The code fills the tiles, maps and sprite table
// with patterns and switches everything on; then, whenever V-blank begins, it
// switches the LCD off, changes a byte of tile 0 and switches it on again
// with other tile and map areas: a new scene. Switching on during V-blank
// makes the V-blank run on for a whole frame, so it waits for the picture
// lines before it looks for the next V-blank.
std::vector<uint8_t> cartridge() {
  std::vector<uint8_t> rom(32768, 0);
  const uint8_t entry[] = {0x00, 0xC3, 0x50, 0x01};  // NOP; JP 0x0150
  const uint8_t code[] = {
      0x21, 0x00, 0x80,                                // LD HL,0x8000
      0x7D, 0xAC, 0x22, 0x7C, 0xFE, 0xA0, 0x20, 0xF8,  // video RAM := L xor H, up to 0xA000
      0x21, 0x00, 0xFE,                                // LD HL,0xFE00
      0x7D, 0x22, 0x7D, 0xFE, 0xA0, 0x20, 0xF9,        // sprite table := L, up to 0xFEA0
      0x3E, 0xE4, 0xE0, 0x47,                          // BGP
      0x3E, 0xD2, 0xE0, 0x48,                          // OBP0
      0x3E, 0x1B, 0xE0, 0x49,                          // OBP1
      0x3E, 0x40, 0xE0, 0x4A,                          // WY = 64
      0x3E, 0x57, 0xE0, 0x4B,                          // WX = 87
      0x3E, 0xF7, 0xE0, 0x40,                          // LCDC: window, tall sprites, all on
      0x21, 0x00, 0x80,                                // LD HL,0x8000
      0xF0, 0x41, 0xE6, 0x03, 0xFE, 0x01, 0x28, 0xF8,  // wait while STAT says V-blank
      0xF0, 0x44, 0xFE, 0x90, 0x20, 0xFA,              // wait for LY 144
      0xAF, 0xE0, 0x40,                                // LCD off
      0x34,                                            // INC (HL): tile 0 changes
      0x7E, 0xE6, 0x18, 0xEE, 0xF7, 0xE0, 0x40,        // LCD on, tile and map areas from (HL)
      0x18, 0xE5,                                      // back to the wait for picture lines
  };
  std::copy(std::begin(entry), std::end(entry), rom.begin() + 0x100);
  std::copy(std::begin(code), std::end(code), rom.begin() + kCodeStart);
  const std::string_view title = "FUZZ";
  std::copy(title.begin(), title.end(), rom.begin() + 0x134);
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

bool all_hex_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); });
}

// The checksums of the first few section labels in the text, so that
// sections of the fuzzer's making run without it having to guess a CRC.
std::vector<uint32_t> named_checksums(std::string_view text) {
  std::vector<uint32_t> checksums;
  for (size_t at = text.find('['); at != std::string_view::npos && checksums.size() < kMaxNamedSections;
       at = text.find('[', at + 1)) {
    const std::string_view digits = text.substr(at + 1, kChecksumDigits);
    if (digits.size() == kChecksumDigits && all_hex_digits(digits)) {
      checksums.push_back(static_cast<uint32_t>(std::stoul(std::string(digits), nullptr, 16)));
    }
  }
  return checksums;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string script_path = vantor::fuzz::scratch_folder() + "/FUZZ.pal.ini";
  vantor::fuzz::write_input(script_path, data, size);
  auto machine = std::make_unique<vantor::GameBoy>();
  if (!vantor::load_rom(*machine, rom_path())) return 0;
  vantor::run_frame(*machine, true);
  std::vector<uint32_t> checksums = named_checksums({reinterpret_cast<const char*>(data), size});
  checksums.push_back(kUnnamedChecksum);
  for (uint32_t checksum : checksums) vantor::script_run_section(machine->script, machine->colors, checksum);
  vantor::run_frame(*machine, true);
  // As if the script had been saved: the current scene's section runs again
  // at the end of the frame, from the file read anew.
  machine->script.script_reload_pending.store(1);
  vantor::run_frame(*machine, true);
  return 0;
}

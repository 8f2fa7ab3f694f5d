#include "tools/rom_info.h"

#include <cstdio>
#include <filesystem>

#include "colorize/script_check.h"
#include "persist/state.h"
#include "platform/file_io.h"
#include "platform/printable_text.h"
#include "system/console.h"

namespace vantor::cli {

namespace {

constexpr uint32_t kKiB = 1024;

std::string hex_byte(uint8_t byte) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02x", byte);
  return text;
}

bool is_file(const std::string& path) {
  std::error_code ignored;
  return std::filesystem::is_regular_file(path, ignored);
}

std::string size_line(const char* name, uint32_t bytes, uint8_t header_byte) {
  const std::string size = bytes == 0 ? "none" : std::to_string(bytes / kKiB) + " KiB";
  return std::string(name) + ": " + size + " (header byte " + hex_byte(header_byte) + ")\n";
}

std::string cartridge_type_line(const RomFacts& rom) {
  return "cartridge type: " + hex_byte(rom.type_byte) + ", runs as " + rom.controller +
         (rom.known_type ? "" : " (unknown type)") + "\n";
}

// What stands at path, for a file the game reads: it, nothing, or something
// that is no file of its ("a named pipe, not a regular file").
std::string presence(const std::string& path) {
  if (is_file(path)) return " (exists)";
  const std::string reason = non_regular_file_reason(path);
  return reason.empty() ? " (missing)" : " (not used: " + reason + ")";
}

std::string battery_line(const RomFacts& rom) {
  const std::string line = "battery file: " + printable_text(rom.battery_path);
  if (rom.ram_in_use == 0) return line + " (not used: the cartridge has no RAM)\n";
  if (!rom.ram_has_battery) return line + " (not used: the cartridge has no battery)\n";
  return line + presence(rom.battery_path) + "\n";
}

std::string state_files_line(const Console& console) {
  std::string saved;
  for (int slot = 0; slot < kStateSlots; ++slot) {
    if (is_file(console.state_path(slot))) saved += (saved.empty() ? "" : ", ") + std::to_string(slot);
  }
  return "state files: " + printable_text(console.state_path(0)) + " ... " +
         printable_text(console.state_path(kStateSlots - 1)) +
         (saved.empty() ? " (none saved)" : " (saved: " + saved + ")") + "\n";
}

// A header without a title names no script worth looking for: the name
// would be the bare ".pal.ini". Scripts are found by their exact name; one
// that differs only in letter case is the likeliest reason a script does
// nothing.
std::string script_line(const RomFacts& rom) {
  if (rom.title.empty()) return "script: none (the header has no title to name it)\n";
  const std::string& script = rom.script_path;
  if (!rom.script_problem.empty())
    return "script: " + printable_text(script) + " (not used: " + rom.script_problem + ")\n";
  if (is_file(script)) return "script: " + printable_text(script) + " (exists)\n";
  const std::string variant = case_variant_of(script);
  if (variant.empty()) return "script: " + printable_text(script) + " (missing)\n";
  return "script: " + printable_text(script) + " (missing; " + printable_text(variant) +
         " differs from it only in letter case and is not used: rename it)\n";
}

}  // namespace

std::string describe_rom(const Console& console) {
  const RomFacts rom = console.rom_facts();
  return "ROM: " + printable_text(rom.rom_path) + "\n" + "title: " + printable_text(rom.title) + "\n" +
         script_line(rom) + cartridge_type_line(rom) + size_line("ROM size", rom.rom_size, rom.rom_size_byte) +
         size_line("RAM size", rom.ram_size, rom.ram_size_byte) + battery_line(rom) + state_files_line(console);
}

}  // namespace vantor::cli

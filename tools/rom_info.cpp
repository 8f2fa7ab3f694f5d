#include "tools/rom_info.h"

#include <cstdio>
#include <filesystem>

#include "colorize/script.h"
#include "colorize/script_check.h"
#include "colorize/script_file.h"
#include "core/cart/cart.h"
#include "core/cart/cart_type.h"
#include "core/machine.h"
#include "persist/battery.h"
#include "persist/state.h"
#include "platform/file_io.h"
#include "platform/printable_text.h"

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

std::string cartridge_type_line(uint8_t type_byte) {
  const CartType type = cart_type(type_byte);
  return "cartridge type: " + hex_byte(type_byte) + ", runs as " + controller_name(type.controller) +
         (type.known ? "" : " (unknown type)") + "\n";
}

// What stands at path, for a file the game reads: it, nothing, or something
// that is no file of its ("a named pipe, not a regular file").
std::string presence(const std::string& path) {
  if (is_file(path)) return " (exists)";
  const std::string reason = non_regular_file_reason(path);
  return reason.empty() ? " (missing)" : " (not used: " + reason + ")";
}

std::string battery_line(const Machine& machine) {
  const std::string path = battery_path(machine);
  const std::string line = "battery file: " + printable_text(path);
  if (cart_ram_in_use(machine) == 0) return line + " (not used: the cartridge has no RAM)\n";
  if (!cart_ram_has_battery(machine)) return line + " (not used: the cartridge has no battery)\n";
  return line + presence(path) + "\n";
}

std::string state_files_line(const Machine& machine) {
  std::string saved;
  for (int slot = 0; slot < kStateSlots; ++slot) {
    if (is_file(state_path(machine, slot))) saved += (saved.empty() ? "" : ", ") + std::to_string(slot);
  }
  return "state files: " + printable_text(state_path(machine, 0)) + " ... " +
         printable_text(state_path(machine, kStateSlots - 1)) +
         (saved.empty() ? " (none saved)" : " (saved: " + saved + ")") + "\n";
}

// A header without a title names no script worth looking for: the name
// would be the bare ".pal.ini". Scripts are found by their exact name; one
// that differs only in letter case is the likeliest reason a script does
// nothing.
std::string script_line(const Machine& machine) {
  if (cartridge_title(machine).empty()) return "script: none (the header has no title to name it)\n";
  const std::string script = script_path(machine, machine.unsaved.rom_path);
  if (const std::string problem = script_file_problem(script); !problem.empty()) {
    return "script: " + printable_text(script) + " (not used: " + problem + ")\n";
  }
  if (is_file(script)) return "script: " + printable_text(script) + " (exists)\n";
  const std::string variant = case_variant_of(script);
  if (variant.empty()) return "script: " + printable_text(script) + " (missing)\n";
  return "script: " + printable_text(script) + " (missing; " + printable_text(variant) +
         " differs from it only in letter case and is not used: rename it)\n";
}

}  // namespace

std::string describe_rom(const Machine& machine) {
  const uint8_t* header = machine.cart.rom_image.get();
  return "ROM: " + printable_text(machine.unsaved.rom_path) + "\n" +
         "title: " + printable_text(cartridge_title(machine)) + "\n" + script_line(machine) +
         cartridge_type_line(header[kHeaderType]) +
         size_line("ROM size", machine.cart.rom_size, header[kHeaderRomSize]) +
         size_line("RAM size", machine.cart.cart_ram_size, header[kHeaderRamSize]) + battery_line(machine) +
         state_files_line(machine);
}

}  // namespace vantor::cli

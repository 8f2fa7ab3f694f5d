#include "tools/script_report.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "colorize/script_check.h"
#include "core/cart/cart_type.h"
#include "core/machine.h"
#include "platform/file_io.h"

namespace vantor::cli {

namespace {

constexpr size_t kHeaderEnd = 0x150;

// Only the header names the script, so only the header is read: nothing of
// the game runs, not even its script's init.
bool read_header(const std::string& rom_path, Machine& machine) {
  std::vector<uint8_t> header;
  if (read_file_head(rom_path, kHeaderEnd, header) != ReadStatus::Ok) return false;
  machine.cart.rom_image = std::make_unique<uint8_t[]>(kHeaderEnd);
  std::copy(header.begin(), header.end(), machine.cart.rom_image.get());
  machine.cart.rom_image_size = kHeaderEnd;
  return true;
}

std::string counted(int count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

int check_rom_script_command(const std::string& rom_path, std::FILE* out, std::FILE* err) {
  auto machine = std::make_unique<Machine>();
  if (!read_header(rom_path, *machine)) {
    std::fprintf(err, "vantor-cli: cannot read ROM %s\n", rom_path.c_str());
    return 1;
  }
  const ScriptCheck check = check_rom_script(*machine, rom_path);
  if (check.checked_path.empty()) {
    std::fprintf(err, "vantor-cli: no colorization script %s\n", check.expected_path.c_str());
    return 1;
  }
  for (const ScriptDiagnostic& diagnostic : check.diagnostics) {
    std::fprintf(out, "%s\n", format_diagnostic(diagnostic).c_str());
  }
  std::fprintf(err, "vantor-cli: %s: %s, %s\n", check.checked_path.c_str(), counted(check.errors(), "error").c_str(),
               counted(check.warnings(), "warning").c_str());
  return check.errors() == 0 ? 0 : 3;
}

}  // namespace vantor::cli

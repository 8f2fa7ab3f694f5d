#include "tools/script_report.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "colorize/script_check.h"
#include "core/cart/cart_type.h"
#include "core/machine.h"
#include "platform/file_io.h"
#include "platform/printable_text.h"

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

// Paths and the script's words come from outside: their control bytes reach
// the terminal as \xNN, never as commands.
void print_line(std::FILE* to, const std::string& line) { std::fprintf(to, "%s\n", printable_text(line).c_str()); }

}  // namespace

int check_rom_script_command(const std::string& rom_path, std::FILE* out, std::FILE* err) {
  auto machine = std::make_unique<Machine>();
  if (!read_header(rom_path, *machine)) {
    print_line(err, "vantor-cli: cannot read ROM " + rom_path);
    return 1;
  }
  const ScriptCheck check = check_rom_script(*machine, rom_path);
  if (check.checked_path.empty()) {
    print_line(err, "vantor-cli: no colorization script " + check.expected_path);
    return 1;
  }
  for (const ScriptDiagnostic& diagnostic : check.diagnostics) print_line(out, format_diagnostic(diagnostic));
  print_line(err, "vantor-cli: " + check.checked_path + ": " + counted(check.errors(), "error") + ", " +
                      counted(check.warnings(), "warning"));
  return check.errors() == 0 ? 0 : 3;
}

}  // namespace vantor::cli

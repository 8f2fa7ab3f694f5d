#include "tools/script_report.h"

#include "colorize/script_check.h"
#include "platform/printable_text.h"
#include "system/console.h"

namespace vantor::cli {

namespace {

std::string counted(int count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Paths and the script's words come from outside: their control bytes reach
// the terminal as \xNN, never as commands.
void print_line(std::FILE* to, const std::string& line) { std::fprintf(to, "%s\n", printable_text(line).c_str()); }

}  // namespace

int check_rom_script_command(const std::string& rom_path, std::FILE* out, std::FILE* err) {
  const std::optional<ScriptCheck> checked = check_script_of_rom(rom_path);
  if (!checked) {
    print_line(err, "vantor-cli: cannot read ROM " + rom_path);
    return 1;
  }
  const ScriptCheck& check = *checked;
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

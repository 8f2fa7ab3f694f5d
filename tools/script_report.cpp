#include "tools/script_report.h"

#include "colorize/script_check.h"
#include "system/console.h"

namespace vantor::cli {

namespace {

std::string counted(int count, const char* noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

int check_rom_script_command(const std::string& rom_path, std::FILE* out, std::FILE* err) {
  const std::optional<ScriptCheck> checked = check_script_of_rom(rom_path);
  if (!checked) {
    std::fprintf(err, "vantor-cli: cannot read ROM %s\n", rom_path.c_str());
    return 1;
  }
  const ScriptCheck& check = *checked;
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

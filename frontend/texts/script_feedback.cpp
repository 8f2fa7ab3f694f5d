#include "frontend/texts/script_feedback.h"

#include <algorithm>

#include "frontend/texts/translation.h"
#include "platform/file_io.h"

namespace vantor {

namespace {

std::string Errors(int count) {
  return FormatText(TrPlural("%s error", "%s errors", static_cast<unsigned long>(count)), {std::to_string(count)});
}

std::string Warnings(int count) {
  return FormatText(TrPlural("%s warning", "%s warnings", static_cast<unsigned long>(count)), {std::to_string(count)});
}

// The checker's line with the file's own name: the status bar has no room
// for the folders.
std::string ShortDiagnostic(ScriptDiagnostic diagnostic) {
  diagnostic.file = file_name_of(diagnostic.file);
  return format_diagnostic(diagnostic);
}

}  // namespace

std::string ScriptStatusText(ScriptEvent event, const ScriptRunErrors& run, const ScriptCheck& check) {
  if (check.checked_path.empty()) return "";
  if (check.checked_path != check.expected_path && !check.diagnostics.empty()) {
    return FormatText(Tr("Script not used: %s"), {check.diagnostics.front().message});
  }
  if (run.count > 0) {
    const std::string more = run.count > 1 ? " (" + Errors(run.count) + ")" : "";
    return FormatText(Tr("Script error: %s"), {run.first + more});
  }
  std::string text = event == ScriptEvent::Loaded ? Tr("script loaded") : Tr("script reloaded");
  if (check.diagnostics.empty()) return text;
  const int errors = check.errors();
  const int warnings = check.warnings();
  text += ", ";
  if (errors > 0) text += Errors(errors) + (warnings > 0 ? ", " : "");
  if (warnings > 0) text += Warnings(warnings);
  const auto first = std::find_if(check.diagnostics.begin(), check.diagnostics.end(),
                                  [errors](const ScriptDiagnostic& d) { return d.error == (errors > 0); });
  return text + ": " + ShortDiagnostic(*first);
}

}  // namespace vantor

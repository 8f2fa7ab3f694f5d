#include "frontend/texts/script_feedback.h"

#include <algorithm>
#include <cstdio>

#include "platform/file_io.h"

namespace vantor {

namespace {

std::string Counted(int count, const std::string& noun) {
  return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string EventText(ScriptEvent event) {
  switch (event) {
    case ScriptEvent::Loaded: return "script loaded";
    case ScriptEvent::Reloaded: return "script reloaded";
    case ScriptEvent::ReloadedInitChanged: break;
  }
  return "init changed: Reload the game (Ctrl+R) to apply it";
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
  if (!check.not_used.empty()) {
    return (event == ScriptEvent::Loaded ? "Script not used: " : "Script not reloaded: ") + check.not_used;
  }
  if (run.count > 0) {
    const std::string more = run.count > 1 ? " (" + Counted(run.count, "error") + ")" : "";
    return "Script error: " + run.first + more;
  }
  std::string text = EventText(event);
  if (check.diagnostics.empty()) return text;
  const int errors = check.errors();
  const int warnings = check.warnings();
  text += ", ";
  if (errors > 0) text += Counted(errors, "error") + (warnings > 0 ? ", " : "");
  if (warnings > 0) text += Counted(warnings, "warning");
  const auto first = std::find_if(check.diagnostics.begin(), check.diagnostics.end(),
                                  [errors](const ScriptDiagnostic& d) { return d.error == (errors > 0); });
  return text + ": " + ShortDiagnostic(*first);
}

std::string SceneStatus(uint32_t crc, SceneSection section) {
  char text[24];
  std::snprintf(text, sizeof text, "Scene %08x ", crc);
  return text + scene_section_text(crc, section);
}

std::optional<std::string> CurrentSceneStatus(const Console& console) {
  const std::optional<ScriptScene> scene = console.script_report().scene;
  if (!scene) return std::nullopt;
  return SceneStatus(scene->crc, scene->section);
}

}  // namespace vantor

#include "frontend/texts/script_feedback.h"

#include <algorithm>
#include <cstdio>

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

std::string EventText(ScriptEvent event) {
  switch (event) {
    case ScriptEvent::Loaded: return Tr("script loaded");
    case ScriptEvent::Reloaded: return Tr("script reloaded");
    case ScriptEvent::ReloadedInitChanged: break;
  }
  return Tr("init changed: Reload the game (Ctrl+R) to apply it");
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
    return FormatText(event == ScriptEvent::Loaded ? Tr("Script not used: %s") : Tr("Script not reloaded: %s"),
                      {check.not_used});
  }
  if (run.count > 0) {
    const std::string more = run.count > 1 ? " (" + Errors(run.count) + ")" : "";
    return FormatText(Tr("Script error: %s"), {run.first + more});
  }
  std::string text = EventText(event);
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

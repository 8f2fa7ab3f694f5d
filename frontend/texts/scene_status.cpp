#include "frontend/texts/scene_status.h"

#include <cstdio>

namespace vantor {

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

#include "frontend/texts/scene_status.h"

#include <cstdio>

#include "colorize/script.h"

namespace vantor {

std::string SceneStatus(uint32_t crc, SceneSection section) {
  char text[24];
  std::snprintf(text, sizeof text, "Scene %08x ", crc);
  return text + scene_section_text(crc, section);
}

std::optional<std::string> CurrentSceneStatus(const GameBoy& game_boy) {
  const ScriptState& script = game_boy.script;
  if (script.script_active == 0 || !script.scene_checked) return std::nullopt;
  return SceneStatus(script.last_vram_crc, script.last_section);
}

}  // namespace vantor

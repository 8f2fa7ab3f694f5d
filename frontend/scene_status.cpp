#include "frontend/scene_status.h"

#include <cstdio>

#include "colorize/script.h"

namespace vantor {

std::string scene_status(uint32_t crc, SceneSection section) {
  char text[24];
  std::snprintf(text, sizeof text, "Scene %08x ", crc);
  return text + scene_section_text(crc, section);
}

}  // namespace vantor

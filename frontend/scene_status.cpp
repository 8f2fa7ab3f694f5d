#include "frontend/scene_status.h"

#include <cstdio>

namespace vantor {

std::string scene_status(uint32_t crc, SceneSection section) {
  char text[48];
  switch (section) {
    case SceneSection::Own:
      std::snprintf(text, sizeof text, "Scene %08x [%08x]", crc, crc);
      break;
    case SceneSection::Default:
      std::snprintf(text, sizeof text, "Scene %08x [default]", crc);
      break;
    case SceneSection::None:
      std::snprintf(text, sizeof text, "Scene %08x no section", crc);
      break;
  }
  return text;
}

}  // namespace vantor

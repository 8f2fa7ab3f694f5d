// The status-bar text that tells a script author which scene the game shows
// and which section of the script coloured it.
#pragma once

#include <cstdint>
#include <string>

#include "colorize/script_host.h"

namespace vantor {

// "Scene 1f986f2d [1f986f2d]", "Scene 1f986f2d [default]" or
// "Scene 1f986f2d no section".
std::string scene_status(uint32_t crc, SceneSection section);

}  // namespace vantor

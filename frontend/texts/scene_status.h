// The status-bar text that tells a script author which scene the game shows
// and which section of the script coloured it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "colorize/script_host.h"
#include "system/console.h"

namespace vantor {

// "Scene 1f986f2d [1f986f2d]", "Scene 1f986f2d [default]" or
// "Scene 1f986f2d no section".
std::string SceneStatus(uint32_t crc, SceneSection section);

// Under the emulation lock: the text of the scene the game's script chose
// last; nothing while no script runs or none has checked a scene yet.
std::optional<std::string> CurrentSceneStatus(const Console& console);

}  // namespace vantor

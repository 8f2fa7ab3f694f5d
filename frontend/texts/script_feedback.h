// What the status bar says of a game's colorization script: after the
// window loads or reloads it, that it worked, the checker's findings, or the
// first error of the run, so that a broken script is never silent once its
// error box is closed; and for a script author, which scene the game shows
// and which section of the script coloured it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "colorize/script_check.h"
#include "colorize/script_host.h"
#include "system/console.h"

namespace vantor {

// A reload runs the scene's section again, but init only runs as the game
// loads: a reload whose init would now do something else needs the game
// loaded again to show it.
enum class ScriptEvent { Loaded, Reloaded, ReloadedInitChanged };

// What the run of the script reported: its error count and first error.
struct ScriptRunErrors {
  int count = 0;
  std::string first;  // "At line 3, col 1: ..."
};

// "" when the game has no script at all. A script that is not used (named in
// the wrong case, no file a script can be) is pointed out, and on a reload
// that it was not taken up; then the run's first error; otherwise
// "script loaded", "script reloaded" or "init changed: Reload the game
// (Ctrl+R) to apply it", with the checker's counts and its first finding
// (errors before warnings) when it has any.
std::string ScriptStatusText(ScriptEvent event, const ScriptRunErrors& run, const ScriptCheck& check);

// "Scene 1f986f2d [1f986f2d]", "Scene 1f986f2d [default]" or
// "Scene 1f986f2d no section".
std::string SceneStatus(uint32_t crc, SceneSection section);

// Under the emulation lock: the text of the scene the game's script chose
// last; nothing while no script runs or none has checked a scene yet.
std::optional<std::string> CurrentSceneStatus(const Console& console);

}  // namespace vantor

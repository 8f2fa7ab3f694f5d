// What the status bar says after the window loads or reloads a game's
// colorization script: that it worked, the checker's findings, or the first
// error of the run, so that a broken script is never silent once its error
// box is closed.
#pragma once

#include <string>

#include "colorize/script_check.h"

namespace vantor {

enum class ScriptEvent { Loaded, Reloaded };

// What the run of the script reported: its error count and first error.
struct ScriptRunErrors {
  int count = 0;
  std::string first;  // "At line 3, col 1: ..."
};

// "" when the game has no script at all. A script that is not used (named in
// the wrong case, no file a script can be) is pointed out, and on a reload
// that it was not taken up; then the run's first error; otherwise
// "script loaded" or "script reloaded", with the checker's counts and its
// first finding (errors before warnings) when it has any.
std::string ScriptStatusText(ScriptEvent event, const ScriptRunErrors& run, const ScriptCheck& check);

}  // namespace vantor

#include "frontend/texts/script_feedback.h"

#include <gtest/gtest.h>

#include "system/game_boy.h"

namespace vantor {
namespace {

constexpr char kPath[] = "/games/GAME.pal.ini";

ScriptDiagnostic Warning(int line, const std::string& message) { return {kPath, line, 1, false, message}; }
ScriptDiagnostic Error(int line, const std::string& message) { return {kPath, line, 1, true, message}; }

ScriptDiagnostic Short(ScriptDiagnostic diagnostic) {
  diagnostic.file = "GAME.pal.ini";
  return diagnostic;
}

TEST(ScriptStatusText, SaysWhatBecameOfTheScript) {
  const ScriptCheck clean{kPath, kPath, {}, {}};
  const ScriptCheck warned{kPath, kPath, {Warning(3, "colour component 300 is above 255"), Warning(9, "second")}, {}};
  const ScriptCheck mixed{
      kPath, kPath, {Warning(2, "a warning first"), Error(7, "unknown command \"addtilerul\"")}, {}};
  const ScriptCheck wrong_case{"/games/GAME.pal.ini",
                               "/games/game.pal.ini",
                               {Warning(1, "the script is named \"game.pal.ini\" but ... it is not used")},
                               "the script is named \"game.pal.ini\" but ... it is not used"};
  const ScriptCheck pipe{kPath,
                         kPath,
                         {Error(1, "the script is not read: a named pipe, not a regular file")},
                         "GAME.pal.ini: a named pipe, not a regular file"};
  const ScriptCheck none{"/games/GAME.pal.ini", "", {}, {}};
  const ScriptRunErrors ran_clean{};
  const ScriptRunErrors failed{2, "At line 4, col 1: unknown instruction"};

  EXPECT_EQ(ScriptStatusText(ScriptEvent::Reloaded, ran_clean, clean), "script reloaded");
  EXPECT_EQ(ScriptStatusText(ScriptEvent::Loaded, ran_clean, clean), "script loaded");
  EXPECT_EQ(ScriptStatusText(ScriptEvent::ReloadedInitChanged, ran_clean, clean),
            "init changed: Reload the game (Ctrl+R) to apply it");
  EXPECT_EQ(ScriptStatusText(ScriptEvent::ReloadedInitChanged, ran_clean, warned),
            "init changed: Reload the game (Ctrl+R) to apply it, 2 warnings: " +
                format_diagnostic(Short(warned.diagnostics[0])));
  EXPECT_EQ(ScriptStatusText(ScriptEvent::Reloaded, ran_clean, warned),
            "script reloaded, 2 warnings: " + format_diagnostic(Short(warned.diagnostics[0])));
  EXPECT_EQ(ScriptStatusText(ScriptEvent::Reloaded, ran_clean, mixed),
            "script reloaded, 1 error, 1 warning: " + format_diagnostic(Short(mixed.diagnostics[1])))
      << "an error comes first, wherever it stands";
  EXPECT_EQ(ScriptStatusText(ScriptEvent::Reloaded, failed, warned),
            "Script error: At line 4, col 1: unknown instruction (2 errors)");
  EXPECT_EQ(ScriptStatusText(ScriptEvent::Loaded, {1, "At line 1, col 1: x"}, clean),
            "Script error: At line 1, col 1: x");
  EXPECT_EQ(ScriptStatusText(ScriptEvent::Loaded, ran_clean, wrong_case),
            "Script not used: the script is named \"game.pal.ini\" but ... it is not used");
  EXPECT_EQ(ScriptStatusText(ScriptEvent::Loaded, ran_clean, none), "");
  EXPECT_EQ(ScriptStatusText(ScriptEvent::Loaded, ran_clean, pipe),
            "Script not used: GAME.pal.ini: a named pipe, not a regular file");
  EXPECT_EQ(ScriptStatusText(ScriptEvent::Reloaded, ran_clean, pipe),
            "Script not reloaded: GAME.pal.ini: a named pipe, not a regular file");
}

TEST(SceneStatus, NamesTheChecksumAndTheSectionThatRan) {
  EXPECT_EQ(SceneStatus(0x1f986f2d, SceneSection::Own), "Scene 1f986f2d [1f986f2d]");
  EXPECT_EQ(SceneStatus(0x1f986f2d, SceneSection::Default), "Scene 1f986f2d [default]");
  EXPECT_EQ(SceneStatus(0x0000000a, SceneSection::None), "Scene 0000000a no section");
}

// What Show scene checksum shows at once: the scene the script chose last,
// and nothing before a running script has checked one.
TEST(SceneStatus, TheCurrentSceneIsTheOneTheScriptChoseLast) {
  Console console;
  ScriptState& script = game_boy_of(console).script;
  script.last_vram_crc = 0x1f986f2d;
  script.last_section = SceneSection::Default;
  EXPECT_FALSE(CurrentSceneStatus(console).has_value()) << "no script runs";
  script.script_active = 1;
  EXPECT_FALSE(CurrentSceneStatus(console).has_value()) << "no scene checked yet";
  script.scene_checked = true;
  EXPECT_EQ(CurrentSceneStatus(console), "Scene 1f986f2d [default]");
}

}  // namespace
}  // namespace vantor

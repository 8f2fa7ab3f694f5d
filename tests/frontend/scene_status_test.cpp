#include "frontend/texts/scene_status.h"

#include <gtest/gtest.h>

#include <memory>

#include "system/game_boy.h"

namespace vantor {
namespace {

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

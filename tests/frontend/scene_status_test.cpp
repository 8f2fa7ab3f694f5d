#include "frontend/scene_status.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(SceneStatus, NamesTheChecksumAndTheSectionThatRan) {
  EXPECT_EQ(scene_status(0x1f986f2d, SceneSection::Own), "Scene 1f986f2d [1f986f2d]");
  EXPECT_EQ(scene_status(0x1f986f2d, SceneSection::Default), "Scene 1f986f2d [default]");
  EXPECT_EQ(scene_status(0x0000000a, SceneSection::None), "Scene 0000000a no section");
}

}  // namespace
}  // namespace vantor

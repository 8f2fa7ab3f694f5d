#include "frontend/input/key_dispatch.h"

#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vantor {
namespace {

constexpr uint8_t kReleased = 0xFF;

struct ButtonCase {
  int binding;
  uint8_t cleared_bit;
};

class ButtonKey : public ::testing::TestWithParam<ButtonCase> {};

TEST_P(ButtonKey, PressClearsItsBitAndReleaseSetsIt) {
  const KeyBindings bindings;
  PadLatch joypad;
  const int32_t code = bindings[GetParam().binding];

  EXPECT_EQ(PressKey(joypad, bindings, code), SpecialFunction::None);
  EXPECT_EQ(joypad.Held(), static_cast<uint8_t>(kReleased & ~GetParam().cleared_bit));
  EXPECT_EQ(ReleaseKey(joypad, bindings, code), SpecialFunction::None);
  EXPECT_EQ(joypad.Held(), kReleased);
}

// Start is binding 6 but bit 7; Select binding 7 but bit 6.
INSTANTIATE_TEST_SUITE_P(AllButtons, ButtonKey,
                         ::testing::Values(ButtonCase{kKeyUp, 0x04}, ButtonCase{kKeyDown, 0x08},
                                           ButtonCase{kKeyLeft, 0x02}, ButtonCase{kKeyRight, 0x01},
                                           ButtonCase{kKeyA, 0x10}, ButtonCase{kKeyB, 0x20},
                                           ButtonCase{kKeyStart, 0x80}, ButtonCase{kKeySelect, 0x40}),
                         test::named_cases([](const ButtonCase& c) { return "key_" + std::to_string(c.binding); }));

TEST(KeyDispatch, KeyBoundToTwoButtonsMovesBoth) {
  KeyBindings bindings;
  bindings.b = bindings.a;
  PadLatch joypad;

  PressKey(joypad, bindings, bindings.a);
  EXPECT_EQ(joypad.Held(), 0xCF);
  PressKey(joypad, bindings, bindings.a);  // a keyboard repeat
  EXPECT_EQ(joypad.Held(), 0xCF);
  ReleaseKey(joypad, bindings, bindings.a);
  EXPECT_EQ(joypad.Held(), kReleased);
}

TEST(KeyDispatch, ReleasingOneButtonKeepsTheOthersPressed) {
  const KeyBindings bindings;
  PadLatch joypad;
  PressKey(joypad, bindings, bindings.up);
  PressKey(joypad, bindings, bindings.a);
  ReleaseKey(joypad, bindings, bindings.up);
  EXPECT_EQ(joypad.Held(), 0xEF);
}

TEST(KeyDispatch, UnboundKeyChangesNothing) {
  const KeyBindings bindings;
  PadLatch joypad;
  joypad.Press(static_cast<uint8_t>(~0x5A));
  EXPECT_EQ(PressKey(joypad, bindings, 999), SpecialFunction::None);
  EXPECT_EQ(ReleaseKey(joypad, bindings, 999), SpecialFunction::None);
  EXPECT_EQ(joypad.Held(), 0x5A);
}

TEST(KeyDispatch, KeyBoundToPauseAndUpOnlyPauses) {
  KeyBindings bindings;
  bindings.up = bindings.pause;
  PadLatch joypad;

  EXPECT_EQ(PressKey(joypad, bindings, bindings.pause), SpecialFunction::Pause);
  EXPECT_EQ(joypad.Held(), kReleased);
  // The release goes to Up, whose bit was never cleared.
  EXPECT_EQ(ReleaseKey(joypad, bindings, bindings.pause), SpecialFunction::None);
  EXPECT_EQ(joypad.Held(), kReleased);
}

TEST(KeyDispatch, TurboKeyReleaseOnlyEndsTurbo) {
  KeyBindings bindings;
  bindings.a = bindings.turbo;
  PadLatch joypad;
  joypad.Press(0xFF);
  EXPECT_EQ(PressKey(joypad, bindings, bindings.turbo), SpecialFunction::Turbo);
  EXPECT_EQ(ReleaseKey(joypad, bindings, bindings.turbo), SpecialFunction::Turbo);
  EXPECT_EQ(joypad.Held(), 0x00);
  EXPECT_EQ(ReleaseKey(joypad, bindings, bindings.b), SpecialFunction::None);
}

// Rewind holds like turbo: its release ends it, and leaves the buttons that
// share its key alone.
TEST(KeyDispatch, RewindKeyActsWhileHeldAndComesAfterTheOtherSpecials) {
  KeyBindings bindings;
  bindings.b = bindings.rewind;
  PadLatch joypad;
  EXPECT_EQ(PressKey(joypad, bindings, bindings.rewind), SpecialFunction::Rewind);
  EXPECT_EQ(joypad.Held(), kReleased);
  EXPECT_EQ(ReleaseKey(joypad, bindings, bindings.rewind), SpecialFunction::Rewind);
  bindings.rewind = bindings.decSlot;
  EXPECT_EQ(FindSpecialFunction(bindings, bindings.rewind), SpecialFunction::DecSlot);
}

struct SpecialCase {
  const char* name;
  int binding;
  SpecialFunction function;
};

class SpecialKey : public ::testing::TestWithParam<SpecialCase> {};

TEST_P(SpecialKey, DefaultKeySelectsItsFunction) {
  const KeyBindings bindings;
  PadLatch joypad;
  EXPECT_EQ(PressKey(joypad, bindings, bindings[GetParam().binding]), GetParam().function);
  EXPECT_EQ(joypad.Held(), kReleased);
}

INSTANTIATE_TEST_SUITE_P(AllSpecials, SpecialKey,
                         ::testing::Values(SpecialCase{"Pause", kKeyPause, SpecialFunction::Pause},
                                           SpecialCase{"SaveState", kKeySaveState, SpecialFunction::SaveState},
                                           SpecialCase{"LoadState", kKeyLoadState, SpecialFunction::LoadState},
                                           SpecialCase{"Turbo", kKeyTurbo, SpecialFunction::Turbo},
                                           SpecialCase{"IncSlot", kKeyIncSlot, SpecialFunction::IncSlot},
                                           SpecialCase{"DecSlot", kKeyDecSlot, SpecialFunction::DecSlot},
                                           SpecialCase{"Rewind", kKeyRewind, SpecialFunction::Rewind}),
                         [](const ::testing::TestParamInfo<SpecialCase>& info) { return info.param.name; });

TEST(KeyDispatch, SharedSpecialKeyTakesTheFirstInOrder) {
  KeyBindings bindings;
  bindings.decSlot = bindings.incSlot = bindings.turbo = bindings.loadState = bindings.saveState;
  EXPECT_EQ(FindSpecialFunction(bindings, bindings.saveState), SpecialFunction::SaveState);
  bindings.pause = bindings.saveState;
  EXPECT_EQ(FindSpecialFunction(bindings, bindings.saveState), SpecialFunction::Pause);
}

TEST(KeyDispatch, SlotsWrapAroundBothWays) {
  EXPECT_EQ(NextSlot(0), 1);
  EXPECT_EQ(NextSlot(9), 0);
  EXPECT_EQ(PreviousSlot(0), 9);
  EXPECT_EQ(PreviousSlot(5), 4);
}

}  // namespace
}  // namespace vantor

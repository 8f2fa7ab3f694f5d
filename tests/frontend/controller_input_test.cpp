#include "frontend/input/controller_input.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "core/bus/joypad.h"
#include "support/fake_devices.h"
#include "support/test_support.h"

namespace vantor {
namespace {

using platform::ControllerState;
using platform::PadButton;

ControllerState Holding(std::initializer_list<PadButton> buttons, int16_t x = 0, int16_t y = 0) {
  ControllerState state;
  for (PadButton button : buttons) state.buttons[static_cast<int>(button)] = true;
  state.left_x = x;
  state.left_y = y;
  return state;
}

struct MappingCase {
  const char* name;
  ControllerState state;
  PadInput input;
};

class ControllerMapping : public ::testing::TestWithParam<MappingCase> {};

TEST_P(ControllerMapping, GivesTheGameBoyButtons) { EXPECT_EQ(MapController(GetParam().state), GetParam().input); }

INSTANTIATE_TEST_SUITE_P(
    Cases, ControllerMapping,
    ::testing::Values(
        MappingCase{"at rest", Holding({}), {}},
        MappingCase{"D-pad", Holding({PadButton::DpadUp, PadButton::DpadLeft}), {kJoypadUp | kJoypadLeft}},
        MappingCase{
            "D-pad down right", Holding({PadButton::DpadDown, PadButton::DpadRight}), {kJoypadDown | kJoypadRight}},
        MappingCase{"east is A", Holding({PadButton::East}), {kJoypadA}},
        MappingCase{"south is B", Holding({PadButton::South}), {kJoypadB}},
        MappingCase{"start and back", Holding({PadButton::Start, PadButton::Back}), {kJoypadStart | kJoypadSelect}},
        MappingCase{
            "buttons of no use",
            Holding({PadButton::West, PadButton::North, PadButton::Guide, PadButton::LeftStick, PadButton::RightStick}),
            {}},
        MappingCase{"left shoulder rewinds", Holding({PadButton::LeftShoulder}), {0, false, true}},
        MappingCase{"right shoulder with A", Holding({PadButton::RightShoulder, PadButton::East}), {kJoypadA, true}},
        MappingCase{"stick just past half right", Holding({}, 16385, 0), {kJoypadRight}},
        MappingCase{"stick half way", Holding({}, 16384, -16384), {}},
        MappingCase{"stick full left", Holding({}, -32768, 0), {kJoypadLeft}},
        MappingCase{"stick up", Holding({}, 0, -20000), {kJoypadUp}},
        MappingCase{"stick down", Holding({}, 0, 32767), {kJoypadDown}},
        MappingCase{"stick diagonal", Holding({}, 23170, -23170), {kJoypadRight | kJoypadUp}},
        MappingCase{"stick and D-pad agree", Holding({PadButton::DpadLeft}, -30000, 0), {kJoypadLeft}}),
    test::named_cases([](const MappingCase& c) { return std::string(c.name); }));

TEST(ControllerMapping, ControllersActTogether) {
  const std::vector<ControllerState> states = {Holding({PadButton::East}),
                                               Holding({PadButton::LeftShoulder}, -30000, 0)};
  EXPECT_EQ(MapControllers(states), (PadInput{kJoypadA | kJoypadLeft, false, true}));
  EXPECT_EQ(MapControllers({}), PadInput{});
}

class NoDisplay final : public FrameDisplay {
 public:
  void ShowFrame(const PictureRgb&) override {}
};

class ControllerInputTest : public ::testing::Test {
 protected:
  uint8_t Joypad() { return refresh.Pad().Held(); }

  NoDisplay display;
  RefreshManager refresh{display, std::make_unique<test::FakeAudioOutput>()};
  test::FakeGameControllers controllers;
  ControllerInput input{controllers, refresh};
};

TEST_F(ControllerInputTest, OnlyChangesActSoTheKeyboardKeepsItsButtons) {
  refresh.Pad().Press(kJoypadUp);  // held on the keyboard
  controllers.states = {Holding({PadButton::East})};
  input.Poll(true);
  EXPECT_EQ(Joypad(), kJoypadNoneHeld & ~(kJoypadUp | kJoypadA));
  input.Poll(true);
  EXPECT_EQ(Joypad(), kJoypadNoneHeld & ~(kJoypadUp | kJoypadA)) << "held, not pressed again";

  controllers.states = {Holding({})};
  input.Poll(true);
  EXPECT_EQ(Joypad(), kJoypadNoneHeld & ~kJoypadUp) << "the keyboard's Up is still held";
}

TEST_F(ControllerInputTest, TurboFollowsTheShouldersWithoutEndingTheKeyboards) {
  refresh.SetTurbo(true);  // the Turbo key held
  controllers.states = {Holding({})};
  input.Poll(true);
  EXPECT_TRUE(refresh.IsTurbo());

  refresh.SetTurbo(false);
  controllers.states = {Holding({PadButton::RightShoulder})};
  input.Poll(true);
  EXPECT_TRUE(refresh.IsTurbo());
  controllers.states = {Holding({})};
  input.Poll(true);
  EXPECT_FALSE(refresh.IsTurbo());
}

TEST_F(ControllerInputTest, TheLeftShoulderRewindsWhileHeld) {
  controllers.states = {Holding({PadButton::LeftShoulder})};
  input.Poll(true);
  EXPECT_TRUE(refresh.IsRewinding());
  EXPECT_FALSE(refresh.IsTurbo());
  input.Poll(false);
  EXPECT_FALSE(refresh.IsRewinding()) << "the focus lost lets go";
}

TEST_F(ControllerInputTest, PullingOutAControllerLetsGoOfWhatItHeld) {
  controllers.states = {Holding({PadButton::Start, PadButton::RightShoulder})};
  input.Poll(true);
  EXPECT_EQ(Joypad(), kJoypadNoneHeld & ~kJoypadStart);
  controllers.states.clear();
  input.Poll(true);
  EXPECT_EQ(Joypad(), kJoypadNoneHeld);
  EXPECT_FALSE(refresh.IsTurbo());
}

TEST_F(ControllerInputTest, WithoutTheFocusTheControllersCountAsLetGo) {
  controllers.states = {Holding({PadButton::South, PadButton::RightShoulder})};
  input.Poll(true);
  input.Poll(false);
  EXPECT_EQ(Joypad(), kJoypadNoneHeld);
  EXPECT_FALSE(refresh.IsTurbo());
  EXPECT_EQ(controllers.polls, 2) << "still polled, so that plugging is noticed";
  input.Poll(true);
  EXPECT_EQ(Joypad(), kJoypadNoneHeld & ~kJoypadB) << "held all along: pressed again with the focus";
  EXPECT_TRUE(refresh.IsTurbo());
}

TEST_F(ControllerInputTest, AfterEverythingWasReleasedWhatIsStillHeldIsPressedAgain) {
  controllers.states = {Holding({PadButton::DpadDown})};
  input.Poll(true);
  refresh.ReleaseAllInput();
  input.Forget();
  EXPECT_EQ(Joypad(), kJoypadNoneHeld);
  input.Poll(true);
  EXPECT_EQ(Joypad(), kJoypadNoneHeld & ~kJoypadDown);
}

TEST_F(ControllerInputTest, ReadsOftenOnlyWhileAControllerIsPluggedIn) {
  EXPECT_EQ(input.PollInterval(), kControllerWatchInterval) << "before the first poll";
  input.Poll(true);
  EXPECT_EQ(input.PollInterval(), kControllerWatchInterval);
  controllers.states = {Holding({})};
  input.Poll(false);
  EXPECT_EQ(input.PollInterval(), kControllerReadInterval) << "plugged in, even without the focus";
  controllers.states.clear();
  input.Poll(true);
  EXPECT_EQ(input.PollInterval(), kControllerWatchInterval) << "pulled out";
}

}  // namespace
}  // namespace vantor

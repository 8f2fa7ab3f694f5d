// SDL's game controllers for real, with one of SDL's virtual joysticks in
// place of a pad, so that no device is needed.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>

#include "platform/game_controllers.h"

namespace vantor::platform {
namespace {

// A pad with every button and axis of SDL's standard layout, plugged in for
// as long as the object lives.
class VirtualPad {
 public:
  VirtualPad()
      : index_(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                         SDL_CONTROLLER_BUTTON_MAX, 0)),
        joystick_(index_ >= 0 ? SDL_JoystickOpen(index_) : nullptr) {}
  ~VirtualPad() { Unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool Plugged() const { return joystick_ != nullptr; }
  void Press(SDL_GameControllerButton button) { SDL_JoystickSetVirtualButton(joystick_, button, 1); }
  void TiltLeftStick(int16_t x, int16_t y) {
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTX, x);
    SDL_JoystickSetVirtualAxis(joystick_, SDL_CONTROLLER_AXIS_LEFTY, y);
  }
  void Unplug() {
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    SDL_JoystickDetachVirtual(index_);
    joystick_ = nullptr;
  }

 private:
  int index_;
  SDL_Joystick* joystick_;
};

TEST(SdlGameControllers, ReadsAPadFromWhenItIsPluggedInUntilItIsPulledOut) {
  SdlGameControllers controllers;
  // A pad of the host's own may be plugged in; only the virtual one counts.
  const size_t others = controllers.poll().size();
  VirtualPad pad;
  if (!pad.Plugged()) GTEST_SKIP() << "SDL offers no virtual joystick here: " << SDL_GetError();

  pad.Press(SDL_CONTROLLER_BUTTON_B);
  pad.Press(SDL_CONTROLLER_BUTTON_LEFTSHOULDER);
  pad.TiltLeftStick(-30000, 12345);
  const std::vector<ControllerState>& states = controllers.poll();
  ASSERT_EQ(states.size(), others + 1);
  const auto virtual_pad =
      std::find_if(states.begin(), states.end(), [](const ControllerState& s) { return s.left_x == -30000; });
  ASSERT_NE(virtual_pad, states.end());
  EXPECT_TRUE(virtual_pad->pressed(PadButton::East)) << "SDL's B is the east button";
  EXPECT_TRUE(virtual_pad->pressed(PadButton::LeftShoulder));
  EXPECT_FALSE(virtual_pad->pressed(PadButton::South));
  EXPECT_EQ(std::count(virtual_pad->buttons.begin(), virtual_pad->buttons.end(), true), 2);
  EXPECT_EQ(virtual_pad->left_y, 12345);

  pad.Unplug();
  EXPECT_EQ(controllers.poll().size(), others);
}

}  // namespace
}  // namespace vantor::platform

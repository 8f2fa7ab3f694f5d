// Game controllers (gamepads) through SDL's GameController API, which gives
// every known pad the same layout of buttons and sticks whatever its make.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

struct _SDL_GameController;  // NOLINT(bugprone-reserved-identifier): SDL's own name

namespace vantor::platform {

// Named by where they sit, in SDL's order: South is the bottom face button
// (A on an Xbox pad, Cross on a PlayStation pad), East the right one.
enum class PadButton {
  South,
  East,
  West,
  North,
  Back,
  Guide,
  Start,
  LeftStick,
  RightStick,
  LeftShoulder,
  RightShoulder,
  DpadUp,
  DpadDown,
  DpadLeft,
  DpadRight,
};
inline constexpr int kPadButtonCount = 15;

struct ControllerState {
  std::array<bool, kPadButtonCount> buttons{};
  // The left stick, -32768 to 32767 each way: left and up are negative.
  int16_t left_x = 0;
  int16_t left_y = 0;

  bool pressed(PadButton button) const { return buttons[static_cast<int>(button)]; }
};

// The controllers plugged in; tests put a fake in place.
class GameControllers {
 public:
  virtual ~GameControllers() = default;
  // Opens the controllers plugged in since the last call, forgets those
  // pulled out, and reads every one still there. User-interface thread.
  virtual const std::vector<ControllerState>& poll() = 0;
};

// SDL's game controllers. Without them (SDL cannot start its joystick part)
// poll always finds none. SDL's joystick functions are not to be called from
// two threads: make, poll and destroy this object on one thread only.
class SdlGameControllers final : public GameControllers {
 public:
  SdlGameControllers();
  ~SdlGameControllers() override;
  SdlGameControllers(const SdlGameControllers&) = delete;
  SdlGameControllers& operator=(const SdlGameControllers&) = delete;

  const std::vector<ControllerState>& poll() override;

 private:
  void open(int device_index);
  void close(int32_t instance_id);

  bool started_ = false;
  std::map<int32_t, _SDL_GameController*> open_;  // by SDL's instance id
  std::vector<ControllerState> states_;
};

}  // namespace vantor::platform

// What game controllers do to the Game Boy: the D-pad and the left stick
// drive the pad, the east and south face buttons are A and B (A to the right
// of B, as on the handheld), Start and Back are Start and Select, and a
// right shoulder held is turbo and the left one rewinds. The keyboard keeps
// working alongside.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>

#include "frontend/emulation/refresh_manager.h"
#include "platform/game_controllers.h"

namespace vantor {

struct PadInput {
  uint8_t pressed = 0;  // joypad_state bits of the buttons held, set here (active high)
  bool turbo = false;
  bool rewind = false;
  bool operator==(const PadInput&) const = default;
};

// A stick pushed more than half-way counts as that direction; a diagonal
// past half-way on both axes as both.
inline constexpr int16_t kStickThreshold = 16384;

// A controller plugged in is read more often than a frame lasts (16.7 ms),
// so that no press is seen late. With none plugged in, the only news can be
// one being plugged in: looking once a second notices it soon enough and
// keeps the program from waking a hundred times a second for nothing.
inline constexpr std::chrono::milliseconds kControllerReadInterval{10};
inline constexpr std::chrono::milliseconds kControllerWatchInterval{1000};

PadInput MapController(const platform::ControllerState& state);

// Controllers act together: what any one of them holds counts.
PadInput MapControllers(std::span<const platform::ControllerState> states);

// Hands the controllers' changes to the emulation. Only changes act: a button
// pressed on a controller since the last poll is pressed, one let go is
// released, and turbo and rewinding follow the shoulders; so a key held on the keyboard
// stays held while the controllers are at rest.
class ControllerInput {
 public:
  ControllerInput(platform::GameControllers& controllers, RefreshManager& refresh);

  // User-interface thread. inactive: the window has lost the focus, and the
  // controllers count as let go until it has it again.
  void Poll(bool active);

  // All input has been released on the emulation's side (focus loss, a
  // dialog): the next active poll presses again what is still held.
  void Forget() { m_last = {}; }

  // How long to wait before the next Poll: short while the last one found a
  // controller, long otherwise.
  std::chrono::milliseconds PollInterval() const;

 private:
  platform::GameControllers& m_controllers;
  RefreshManager& m_refresh;
  PadInput m_last;
  bool m_anyPlugged = false;
};

}  // namespace vantor

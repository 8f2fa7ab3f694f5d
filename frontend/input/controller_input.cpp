#include "frontend/input/controller_input.h"

#include <array>
#include <utility>

#include "core/bus/joypad.h"

namespace vantor {

namespace {

using platform::PadButton;

constexpr std::array<std::pair<PadButton, uint8_t>, 8> kButtonBits = {{
    {PadButton::DpadRight, kJoypadRight},
    {PadButton::DpadLeft, kJoypadLeft},
    {PadButton::DpadUp, kJoypadUp},
    {PadButton::DpadDown, kJoypadDown},
    {PadButton::East, kJoypadA},
    {PadButton::South, kJoypadB},
    {PadButton::Back, kJoypadSelect},
    {PadButton::Start, kJoypadStart},
}};

uint8_t StickDirections(int16_t x, int16_t y) {
  uint8_t pressed = 0;
  if (x > kStickThreshold) pressed |= kJoypadRight;
  if (x < -kStickThreshold) pressed |= kJoypadLeft;
  if (y < -kStickThreshold) pressed |= kJoypadUp;
  if (y > kStickThreshold) pressed |= kJoypadDown;
  return pressed;
}

}  // namespace

PadInput MapController(const platform::ControllerState& state) {
  PadInput input;
  for (const auto& [button, bit] : kButtonBits) {
    if (state.pressed(button)) input.pressed |= bit;
  }
  input.pressed |= StickDirections(state.left_x, state.left_y);
  input.turbo = state.pressed(PadButton::RightShoulder);
  input.rewind = state.pressed(PadButton::LeftShoulder);
  return input;
}

PadInput MapControllers(std::span<const platform::ControllerState> states) {
  PadInput input;
  for (const platform::ControllerState& state : states) {
    const PadInput one = MapController(state);
    input.pressed |= one.pressed;
    input.turbo = input.turbo || one.turbo;
    input.rewind = input.rewind || one.rewind;
  }
  return input;
}

ControllerInput::ControllerInput(platform::GameControllers& controllers, RefreshManager& refresh)
    : m_controllers(controllers), m_refresh(refresh) {}

void ControllerInput::Poll(bool active) {
  // Polled while inactive too, so that controllers plugged in or out are noticed.
  const std::vector<platform::ControllerState>& states = m_controllers.poll();
  m_anyPlugged = !states.empty();
  const PadInput now = active ? MapControllers(states) : PadInput{};
  const uint8_t pressed = now.pressed & ~m_last.pressed;
  const uint8_t released = m_last.pressed & ~now.pressed;
  if (pressed != 0) m_refresh.Pad().Press(pressed);
  if (released != 0) m_refresh.Pad().Release(released);
  if (now.turbo != m_last.turbo) m_refresh.SetTurbo(now.turbo);
  if (now.rewind != m_last.rewind) m_refresh.SetRewinding(now.rewind);
  m_last = now;
}

std::chrono::milliseconds ControllerInput::PollInterval() const {
  return m_anyPlugged ? kControllerReadInterval : kControllerWatchInterval;
}

}  // namespace vantor

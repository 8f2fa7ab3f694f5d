#include "frontend/input/key_dispatch.h"

#include <array>
#include <utility>

#include "core/bus/joypad.h"

namespace vantor {
namespace {

struct ButtonBit {
  int binding;
  uint8_t mask;
};

constexpr std::array<ButtonBit, 8> kButtonBits = {{
    {kKeyRight, kJoypadRight},
    {kKeyLeft, kJoypadLeft},
    {kKeyUp, kJoypadUp},
    {kKeyDown, kJoypadDown},
    {kKeyA, kJoypadA},
    {kKeyB, kJoypadB},
    {kKeySelect, kJoypadSelect},
    {kKeyStart, kJoypadStart},
}};

constexpr std::array<std::pair<int, SpecialFunction>, 7> kSpecialOrder = {{
    {kKeyPause, SpecialFunction::Pause},
    {kKeySaveState, SpecialFunction::SaveState},
    {kKeyLoadState, SpecialFunction::LoadState},
    {kKeyTurbo, SpecialFunction::Turbo},
    {kKeyIncSlot, SpecialFunction::IncSlot},
    {kKeyDecSlot, SpecialFunction::DecSlot},
    {kKeyRewind, SpecialFunction::Rewind},
}};

}  // namespace

SpecialFunction FindSpecialFunction(const KeyBindings& bindings, int32_t code) {
  for (const auto& [binding, function] : kSpecialOrder) {
    if (bindings[binding] == code) return function;
  }
  return SpecialFunction::None;
}

void UpdateJoypad(PadLatch& pad, const KeyBindings& bindings, int32_t code, bool pressed) {
  uint8_t mask = 0;
  for (const ButtonBit& button : kButtonBits) {
    if (bindings[button.binding] == code) mask |= button.mask;
  }
  if (pressed) {
    pad.Press(mask);
  } else {
    pad.Release(mask);
  }
}

SpecialFunction PressKey(PadLatch& pad, const KeyBindings& bindings, int32_t code) {
  const SpecialFunction function = FindSpecialFunction(bindings, code);
  if (function == SpecialFunction::None) UpdateJoypad(pad, bindings, code, true);
  return function;
}

SpecialFunction ReleaseKey(PadLatch& pad, const KeyBindings& bindings, int32_t code) {
  if (code == bindings.turbo) return SpecialFunction::Turbo;
  if (code == bindings.rewind) return SpecialFunction::Rewind;
  UpdateJoypad(pad, bindings, code, false);
  return SpecialFunction::None;
}

}  // namespace vantor

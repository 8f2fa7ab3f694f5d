#include "core/bus/joypad.h"

namespace vantor {

std::string joypad_text(uint8_t joypad) {
  std::string text;
  for (const JoypadButtonName& button : kJoypadButtonNames) {
    if ((joypad & button.bit) != 0) continue;
    if (!text.empty()) text += '+';
    text += button.name;
  }
  return text.empty() ? "none" : text;
}

}  // namespace vantor

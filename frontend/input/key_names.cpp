#include "frontend/input/key_names.h"

#include <string_view>
#include <utility>

#include "frontend/input/toolkit_keys.h"

namespace vantor {

namespace {

constexpr int kFunctionKeys = 24;

constexpr std::pair<int32_t, std::string_view> kNames[] = {
    {8, "Backspace"},
    {9, "Tab"},
    {13, "Return"},
    {27, "Escape"},
    {32, "Space"},
    {127, "Delete"},
    {303, "Cancel"},
    {305, "Clear"},
    {306, "Shift"},
    {307, "Alt"},
    {308, "Control"},
    {309, "Menu"},
    {310, "Pause"},
    {311, "Caps Lock"},
    {312, "End"},
    {313, "Home"},
    {314, "Left"},
    {315, "Up"},
    {316, "Right"},
    {317, "Down"},
    {318, "Select"},
    {319, "Print"},
    {320, "Execute"},
    {321, "Print Screen"},
    {322, "Insert"},
    {323, "Help"},
    {334, "Keypad *"},
    {335, "Keypad +"},
    {336, "Keypad Separator"},
    {337, "Keypad -"},
    {338, "Keypad ."},
    {339, "Keypad /"},
    {364, "Num Lock"},
    {365, "Scroll Lock"},
    {366, "Page Up"},
    {367, "Page Down"},
    {368, "Keypad Space"},
    {369, "Keypad Tab"},
    {370, "Keypad Enter"},
    {375, "Keypad Home"},
    {376, "Keypad Left"},
    {377, "Keypad Up"},
    {378, "Keypad Right"},
    {379, "Keypad Down"},
    {380, "Keypad Page Up"},
    {381, "Keypad Page Down"},
    {382, "Keypad End"},
    {383, "Keypad Begin"},
    {384, "Keypad Insert"},
    {385, "Keypad Delete"},
    {386, "Keypad ="},
    {387, "Keypad *"},
    {388, "Keypad +"},
    {390, "Keypad -"},
    {389, "Keypad Separator"},
    {391, "Keypad ."},
    {392, "Keypad /"},
    {371, "Keypad F1"},
    {372, "Keypad F2"},
    {373, "Keypad F3"},
    {374, "Keypad F4"},
    {393, "Windows Left"},
    {394, "Windows Right"},
    {395, "Windows Menu"},
};

bool IsPrintableAscii(int32_t code) { return code > ' ' && code < 127; }

constexpr char kUnnamed[] = "Code ";

}  // namespace

std::string KeyName(int32_t code) {
  if (IsPrintableAscii(code)) return std::string(1, static_cast<char>(code));
  if (code >= wxk::kF1 && code < wxk::kF1 + kFunctionKeys) {
    return "F" + std::to_string(code - wxk::kF1 + 1);
  }
  if (code >= wxk::kNumpad0 && code < wxk::kNumpad0 + 10) {
    return "Keypad " + std::to_string(code - wxk::kNumpad0);
  }
  for (const auto& [key, name] : kNames) {
    if (key == code) return std::string(name);
  }
  return kUnnamed + std::to_string(code);
}

std::string KeyLabel(int32_t code) {
  const std::string name = KeyName(code);
  std::string number = std::to_string(code);
  if (name.starts_with(kUnnamed)) return number;
  return name + " (" + number + ")";
}

}  // namespace vantor

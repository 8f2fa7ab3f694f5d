#include "frontend/input/key_clashes.h"

#include "frontend/input/key_names.h"
#include "frontend/texts/translation.h"

namespace vantor {

namespace {

constexpr std::array<const char*, kKeyBindingCount> kBindingNames = {
    Translatable("Up"),       Translatable("Down"),       Translatable("Left"),       Translatable("Right"),
    Translatable("A"),        Translatable("B"),          Translatable("Start"),      Translatable("Select"),
    Translatable("Pause"),    Translatable("Save State"), Translatable("Load State"), Translatable("Turbo"),
    Translatable("Inc Slot"), Translatable("Dec Slot"),   Translatable("Rewind"),
};

// The first binding with the key of binding index.
int FirstWithKey(const KeyBindings& bindings, int index) {
  for (int other = 0; other < index; ++other) {
    if (bindings[other] == bindings[index]) return other;
  }
  return index;
}

}  // namespace

const char* BindingName(int index) { return kBindingNames.at(index); }

std::array<bool, kKeyBindingCount> ClashingBindings(const KeyBindings& bindings) {
  std::array<bool, kKeyBindingCount> clashing{};
  for (int index = 0; index < kKeyBindingCount; ++index) {
    const int first = FirstWithKey(bindings, index);
    if (first != index) clashing[first] = clashing[index] = true;
  }
  return clashing;
}

std::vector<std::string> DescribeClashes(const KeyBindings& bindings) {
  std::vector<std::string> lines;
  for (int first = 0; first < kKeyBindingCount; ++first) {
    if (FirstWithKey(bindings, first) != first) continue;
    std::string actions = Tr(BindingName(first));
    bool shared = false;
    for (int other = first + 1; other < kKeyBindingCount; ++other) {
      if (bindings[other] != bindings[first]) continue;
      actions += ", " + Tr(BindingName(other));
      shared = true;
    }
    if (shared) lines.push_back(KeyLabel(bindings[first]) + ": " + actions);
  }
  return lines;
}

}  // namespace vantor

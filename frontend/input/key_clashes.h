// Two actions on one key: only the first special function in dispatch order
// acts, or two buttons move together. The key dialog marks such bindings and
// asks before it saves them.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "frontend/input/key_bindings.h"

namespace vantor {

// The action of each binding as the key dialog labels it: "Up", ..., "Rewind".
const char* BindingName(int index);

// For each binding, whether another binding has the same key.
std::array<bool, kKeyBindingCount> ClashingBindings(const KeyBindings& bindings);

// One line per key shared, naming the key and its actions in binding order:
// "P (80): Select, Pause". Empty when every action has a key of its own.
std::vector<std::string> DescribeClashes(const KeyBindings& bindings);

}  // namespace vantor

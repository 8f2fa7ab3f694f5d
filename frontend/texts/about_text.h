// The text of the About box: what Vantor is and which keys do what.
#pragma once

#include <string>

#include "frontend/input/key_bindings.h"

namespace vantor {

// Its first line names the version. The key lines are written from keys (the window passes the defaults), so
// the box names the keys the bindings really hold, by the names the key
// dialog uses; the menu shortcuts and the controller buttons follow.
std::string AboutText(const KeyBindings& keys);

}  // namespace vantor

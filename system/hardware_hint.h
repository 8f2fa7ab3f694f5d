// What the front ends say when a game running by the specified rules does
// something that only the hardware-exact profile runs as the console does.
#pragma once

#include "core/host.h"

namespace vantor {

inline constexpr char kHardwareHint[] = "this game may need Hardware-exact emulation, in the Emulation menu";

// What the game did, in a few words: "it uses STOP".
const char* hardware_need_reason(HardwareNeed need);

}  // namespace vantor

// Which rules the machine runs by. The specified profile is the default and
// its results never change; the hardware profile follows the console where
// the two differ (CPU flags and timing, the divider, STOP, the joypad and
// serial interrupts, MBC5 and the clock, the sprite limit). The profile is
// chosen when a game is loaded or reset, never in the middle of a frame.
#pragma once

#include <cstdint>

namespace vantor {

enum class EmulationProfile : uint8_t { kSpecified, kHardware };

// Whether the profile follows the console where the two sets of rules differ.
constexpr bool on_console(EmulationProfile profile) { return profile == EmulationProfile::kHardware; }

}  // namespace vantor

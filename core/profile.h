// Which rules the machine runs by. The specified profile is the default and
// its results never change; the hardware profile follows the console where
// the two differ (CPU flags and timing, the divider, STOP, the joypad and
// serial interrupts, MBC5 and the clock, the sprite limit). The profile is
// chosen when a game is loaded or reset, never in the middle of a frame.
#pragma once

#include <concepts>
#include <cstdint>

namespace vantor {

enum class EmulationProfile : uint8_t { kSpecified, kHardware };

// Each profile's rules as a type of its own. A unit whose behaviour differs
// between the profiles is a template over one of the two, always spelled
// `ProfileRules Rules`, and keeps what differs in a rules type of its own per
// profile, side by side in its source (LcdRules<SpecifiedRules> beside
// LcdRules<HardwareRules>). So the profile is chosen once, where a frame or
// a load begins, and never tested inside a unit.
struct SpecifiedRules {};
struct HardwareRules {};

template <class Rules>
concept ProfileRules = std::same_as<Rules, SpecifiedRules> || std::same_as<Rules, HardwareRules>;

// Calls run with the rules of profile: the one place where the profile a
// game was loaded with becomes a type.
template <class Run>
decltype(auto) with_rules(EmulationProfile profile, Run&& run) {
  if (profile == EmulationProfile::kHardware) return run(HardwareRules{});
  return run(SpecifiedRules{});
}

}  // namespace vantor

// The cartridge clock in a battery file: the trailer after the RAM that
// emulators commonly write for MBC3 cartridges with a clock, so that a save
// moves between them with its clock.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/cart/cart_state.h"

namespace vantor {

using ClockTrailer = std::array<uint8_t, kClockTrailerSize>;

// The counters and the latched copy as ten 32-bit little-endian words, then
// saved_at, the UNIX time of the save, as a 64-bit one.
ClockTrailer encode_clock_trailer(const CartClock& clock, int64_t saved_at);

// Whether bytes have the length of a trailer: 48 bytes, or 44 with a 32-bit
// time.
bool is_clock_trailer(std::span<const uint8_t> bytes);

// The save times a trailer may hold: from 1970 up to the end of 2100. No
// cartridge clock was saved before, and a time beyond is no time a battery
// could have counted through.
inline constexpr int64_t kEarliestClockSave = 0;
inline constexpr int64_t kLatestClockSave = 4'133'980'799;  // 2100-12-31 23:59:59 UTC

// A trailer as read: the clock it gives, and why that clock starts again
// from zero ("" when the trailer holds a clock that can be).
struct DecodedClock {
  CartClock clock;
  std::string problem;
};

// Sets the counters and the latched copy from a trailer and counts the clock
// on by the time between the save and now, as its battery did meanwhile. A
// save time after now (a wall clock set back) counts nothing. A save time
// outside 1970-2100, or a register beyond what its counter counts to, is no
// clock a battery kept: the clock starts from zero, and problem says why.
// Nullopt when bytes are no trailer.
std::optional<DecodedClock> decode_clock_trailer(std::span<const uint8_t> bytes, int64_t now);

}  // namespace vantor

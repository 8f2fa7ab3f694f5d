#include "persist/clock_trailer.h"

namespace vantor {

namespace {

constexpr size_t kWordSize = 4;
constexpr size_t kTimeOffset = 2 * kClockRegisters * kWordSize;
// What each counter counts to; the day counter and the flags use all their bits.
constexpr ClockCounters kClockRegisterLast = {59, 59, 23, 0xFF, kClockRegisterBits[kClockDaysHigh]};
constexpr const char* kClockRegisterNames[kClockRegisters] = {"seconds", "minutes", "hours", "days", "day flags"};

void put_le(uint8_t* at, uint64_t value, size_t size) {
  for (size_t i = 0; i < size; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint64_t get_le(const uint8_t* at, size_t size) {
  uint64_t value = 0;
  for (size_t i = 0; i < size; ++i) value |= static_cast<uint64_t>(at[i]) << (8 * i);
  return value;
}

}  // namespace

ClockTrailer encode_clock_trailer(const CartClock& clock, int64_t saved_at) {
  ClockTrailer trailer{};
  for (size_t i = 0; i < kClockRegisters; ++i) {
    put_le(&trailer[i * kWordSize], clock.counters[i], kWordSize);
    put_le(&trailer[(kClockRegisters + i) * kWordSize], clock.latched[i], kWordSize);
  }
  put_le(&trailer[kTimeOffset], static_cast<uint64_t>(saved_at), trailer.size() - kTimeOffset);
  return trailer;
}

bool is_clock_trailer(std::span<const uint8_t> bytes) {
  return bytes.size() == kClockTrailerSize || bytes.size() == kShortClockTrailerSize;
}

namespace {

// Only the bits the chip keeps: the words come from other programs, which
// may leave the rest of a word unset.
void take_registers(std::span<const uint8_t> bytes, CartClock& clock) {
  for (size_t i = 0; i < kClockRegisters; ++i) {
    clock.counters[i] = static_cast<uint8_t>(get_le(&bytes[i * kWordSize], kWordSize) & kClockRegisterBits[i]);
    clock.latched[i] =
        static_cast<uint8_t>(get_le(&bytes[(kClockRegisters + i) * kWordSize], kWordSize) & kClockRegisterBits[i]);
  }
}

// Why the clock cannot be the one a battery kept, or "".
std::string register_problem(const CartClock& clock) {
  for (size_t i = 0; i < kClockRegisters; ++i) {
    for (const uint8_t value : {clock.counters[i], clock.latched[i]}) {
      if (value > kClockRegisterLast[i]) {
        return std::string("its ") + kClockRegisterNames[i] + " register holds " + std::to_string(value) + ", beyond " +
               std::to_string(kClockRegisterLast[i]);
      }
    }
  }
  return "";
}

// The short form's time is an unsigned 32-bit word, the long one's a signed
// 64-bit one.
int64_t saved_time(std::span<const uint8_t> bytes) {
  const uint64_t word = get_le(&bytes[kTimeOffset], bytes.size() - kTimeOffset);
  return bytes.size() == kClockTrailerSize ? static_cast<int64_t>(word) : static_cast<int64_t>(word & 0xFFFFFFFFu);
}

std::string time_problem(int64_t saved_at) {
  if (saved_at < kEarliestClockSave) return "it was saved before 1970";
  if (saved_at > kLatestClockSave) return "it was saved after 2100";
  return "";
}

}  // namespace

std::optional<DecodedClock> decode_clock_trailer(std::span<const uint8_t> bytes, int64_t now) {
  if (!is_clock_trailer(bytes)) return std::nullopt;
  DecodedClock decoded;
  decoded.clock.present = true;
  take_registers(bytes, decoded.clock);
  const int64_t saved_at = saved_time(bytes);
  decoded.problem = time_problem(saved_at);
  if (decoded.problem.empty()) decoded.problem = register_problem(decoded.clock);
  if (!decoded.problem.empty()) {
    decoded.clock = CartClock{.present = true};
    return decoded;
  }
  // A wall clock far off (or set back) must not make the difference overflow.
  int64_t elapsed = 0;
  if (!__builtin_sub_overflow(now, saved_at, &elapsed) && elapsed > 0) {
    clock_add_seconds(decoded.clock, static_cast<uint64_t>(elapsed));
  }
  return decoded;
}

}  // namespace vantor

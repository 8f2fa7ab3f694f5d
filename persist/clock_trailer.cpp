#include "persist/clock_trailer.h"

namespace vantor {

namespace {

constexpr size_t kWordSize = 4;
constexpr size_t kTimeOffset = 2 * kClockRegisters * kWordSize;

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

std::optional<CartClock> decode_clock_trailer(std::span<const uint8_t> bytes, int64_t now) {
  if (!is_clock_trailer(bytes)) return std::nullopt;
  CartClock clock;
  clock.present = true;
  // Only the bits the chip keeps: the words come from other programs.
  for (size_t i = 0; i < kClockRegisters; ++i) {
    clock.counters[i] = static_cast<uint8_t>(get_le(&bytes[i * kWordSize], kWordSize) & kClockRegisterBits[i]);
    clock.latched[i] =
        static_cast<uint8_t>(get_le(&bytes[(kClockRegisters + i) * kWordSize], kWordSize) & kClockRegisterBits[i]);
  }
  const auto saved_at = static_cast<int64_t>(get_le(&bytes[kTimeOffset], bytes.size() - kTimeOffset));
  if (now > saved_at) clock_add_seconds(clock, static_cast<uint64_t>(now - saved_at));
  return clock;
}

}  // namespace vantor

// The real-time clock of MBC3 cartridges with a timer (types 0x0F and 0x10):
// five counters that a battery keeps running while the console is off, and
// the copy of them that the game latches to read them in one piece.
#pragma once

#include <array>
#include <cstdint>

namespace vantor {

// The clock's registers in the order the controller numbers them, 0x08-0x0C.
enum ClockRegister : uint8_t {
  kClockSeconds,
  kClockMinutes,
  kClockHours,
  kClockDaysLow,
  kClockDaysHigh,
  kClockRegisters
};
using ClockCounters = std::array<uint8_t, kClockRegisters>;

inline constexpr uint8_t kFirstClockRegister = 0x08;  // RAM bank register value of the seconds
// The days-high register: bit 0 is bit 8 of the day counter, bit 6 stops the
// clock, bit 7 is set when the day counter passes 511 and stays set until
// the game clears it.
inline constexpr uint8_t kClockDayBit8 = 0x01;
inline constexpr uint8_t kClockHalt = 0x40;
inline constexpr uint8_t kClockDayCarry = 0x80;
// The bits each register keeps.
inline constexpr ClockCounters kClockRegisterBits = {0x3F, 0x3F, 0x1F, 0xFF,
                                                     kClockHalt | kClockDayCarry | kClockDayBit8};

struct CartClock {
  bool present = false;  // the cartridge has a clock and the hardware profile runs it
  ClockCounters counters{};
  ClockCounters latched{};
  int32_t clocks = 0;  // clock cycles into the current second
  // 0 when 0xA000-0xBFFF shows the RAM, else the clock register shown there.
  uint8_t selected = 0;
  // Writing 0 to 0x6000-0x7FFF arms the latch; writing 1 next copies the
  // counters into latched.
  uint8_t latch_armed = 0;
};

// Counts the clock on by whole seconds, as its battery does while the
// console is off. A halted clock stays where it is.
void clock_add_seconds(CartClock& clock, uint64_t seconds);

// Counts the clock on by clock cycles of emulated time.
void clock_run(CartClock& clock, int32_t clocks);

// What the game reads and writes in 0xA000-0xBFFF while a clock register is
// selected: reads see the latched copy, writes set the counter itself.
uint8_t clock_read(const CartClock& clock);
void clock_write(CartClock& clock, uint8_t value);

// The controller's latch register, 0x6000-0x7FFF.
void clock_latch_write(CartClock& clock, uint8_t value);

}  // namespace vantor

#include "core/serial/serial.h"

#include "core/bus/io_registers.h"

namespace vantor {

namespace {

constexpr uint8_t kSerialStartInternal = 0x81;

template <ProfileRules Rules>
struct SerialRules;

// The specified profile has no serial timing: a transfer only tells the host
// that the game may need the hardware profile.
template <>
struct SerialRules<SpecifiedRules> {
  static void start_internal(Machine& m) { report_hardware_need(m, HardwareNeed::SerialInternalClock); }
  static void restored(Machine&) {}
};

// The console sends the byte bit by bit on its own clock; the interrupt
// comes when the eighth bit has gone.
template <>
struct SerialRules<HardwareRules> {
  static void start_internal(Machine& m) { m.serial.hw.bits_left = kSerialBits; }
  static void restored(Machine& m) {
    uint8_t& left = m.serial.hw.bits_left;
    if (left > kSerialBits || (left == 0 && serial_internal_transfer(m))) left = kSerialBits;
  }
};

}  // namespace

template <ProfileRules Rules>
void serial_control_written(Machine& m, uint8_t value) {
  m.mem.io[kSc] = value;
  if (serial_internal_transfer(m)) SerialRules<Rules>::start_internal(m);
  // There is no link partner: the byte is only shown to whoever observes it.
  if (value == kSerialStartInternal && m.host.serial_out) m.host.serial_out(m.mem.io[kSb]);
}

template <ProfileRules Rules>
void serial_restored(Machine& m) {
  SerialRules<Rules>::restored(m);
}

template void serial_control_written<SpecifiedRules>(Machine&, uint8_t);
template void serial_control_written<HardwareRules>(Machine&, uint8_t);
template void serial_restored<SpecifiedRules>(Machine&);
template void serial_restored<HardwareRules>(Machine&);

bool serial_internal_transfer(const Machine& m) {
  return (m.mem.io[kSc] & kSerialStartInternal) == kSerialStartInternal;
}

void serial_transfer_done(Machine& m) {
  m.serial.hw.bits_left = 0;
  m.mem.io[kSb] = 0xFF;
  m.mem.io[kSc] &= 0x7F;
  m.mem.io[kIf] |= kIntSerial;
}

}  // namespace vantor

#include "core/bus/console_sound_registers.h"

#include <array>

#include "core/machine.h"

namespace vantor {

namespace {

constexpr uint8_t kSoundOn = 0x80;
constexpr uint8_t kNr52Unused = 0x70;
constexpr uint8_t kTrigger = 0x80;
constexpr uint8_t kWaveDacOn = 0x80;
constexpr uint8_t kEnvelopeDacBits = 0xF8;  // volume and direction: all 0 switches the channel's DAC off
constexpr uint8_t kSquareLengthBits = 0x3F;
// The registers that switching the sound off clears, NR10-NR51.
constexpr uint8_t kLastClearedRegister = kNr51;

// The bits that read as 1 whatever was written, from NR10 to 0xFF2F.
constexpr std::array<uint8_t, kWaveRam - kNr10> kReadAsOne = {0x80, 0x3F, 0x00,        0xFF, 0xBF,  // NR10-NR14
                                                              0xFF, 0x3F, 0x00,        0xFF, 0xBF,  // 0xFF15, NR21-NR24
                                                              0x7F, 0xFF, 0x9F,        0xFF, 0xBF,  // NR30-NR34
                                                              0xFF, 0xFF, 0x00,        0x00, 0xBF,  // 0xFF1F, NR41-NR44
                                                              0x00, 0x00, kNr52Unused,              // NR50-NR52
                                                              0xFF, 0xFF, 0xFF,        0xFF, 0xFF,
                                                              0xFF, 0xFF, 0xFF,        0xFF};

struct ChannelControl {
  uint8_t trigger_register;
  uint8_t dac_register;
  uint8_t dac_bits;
};

// Channels 1-4, NR52 bits 0-3.
constexpr std::array<ChannelControl, 4> kChannels = {{
    {kNr14, kNr12, kEnvelopeDacBits},
    {kNr24, kNr22, kEnvelopeDacBits},
    {kNr34, kNr30, kWaveDacOn},
    {kNr44, kNr42, kEnvelopeDacBits},
}};

bool sound_on(const Machine& m) { return (m.mem.io[kNr52] & kSoundOn) != 0; }

// A trigger starts a channel whose DAC is on; a DAC switched off stops it.
void follow_channel_status(Machine& m, uint8_t offset, uint8_t value) {
  for (size_t channel = 0; channel < kChannels.size(); ++channel) {
    const ChannelControl& control = kChannels[channel];
    const auto bit = static_cast<uint8_t>(1u << channel);
    const bool dac_on = (m.mem.io[control.dac_register] & control.dac_bits) != 0;
    if (offset == control.trigger_register && (value & kTrigger) && dac_on) m.mem.io[kNr52] |= bit;
    if (offset == control.dac_register && !dac_on) m.mem.io[kNr52] &= static_cast<uint8_t>(~bit);
  }
}

void write_nr52(Machine& m, uint8_t value) {
  if (!(value & kSoundOn)) {
    for (uint8_t offset = kNr10; offset <= kLastClearedRegister; ++offset) m.hooks->sound_write(m, offset, 0);
  }
  const uint8_t status = (value & kSoundOn) && sound_on(m) ? (m.mem.io[kNr52] & 0x0F) : 0;
  m.hooks->sound_write(m, kNr52, static_cast<uint8_t>((value & kSoundOn) | status));
}

// While the sound is off only wave RAM and the length counters (the length
// bits of NR11 and NR21, NR31, NR41) take writes.
bool written_while_off(uint8_t offset, uint8_t& value) {
  switch (offset) {
    case kNr11:
    case kNr21: value &= kSquareLengthBits; return true;
    case kNr31:
    case kNr41: return true;
    default: return offset >= kWaveRam;
  }
}

}  // namespace

uint8_t console_sound_read(const Machine& m, uint8_t offset) {
  if (offset >= kWaveRam) return m.mem.io[offset];
  return m.mem.io[offset] | kReadAsOne[offset - kNr10];
}

void console_sound_write(Machine& m, uint8_t offset, uint8_t value) {
  if (offset == kNr52) {
    write_nr52(m, value);
    return;
  }
  if (!sound_on(m) && !written_while_off(offset, value)) return;
  m.hooks->sound_write(m, offset, value);
  follow_channel_status(m, offset, value);
}

}  // namespace vantor

#include "core/apu/apu.h"

#include <array>
#include <optional>

#include "core/apu/sound_registers.h"
#include "core/machine.h"

namespace vantor {

namespace {

constexpr uint8_t kNr52Unused = 0x70;
constexpr uint8_t kChannelsOn = 0x0F;
constexpr uint8_t kEnvelopeDacBits = 0xF8;  // volume and direction: all 0 switches the channel's DAC off
// A period of 0 counts as 8 for the envelope and sweep timers.
constexpr uint8_t kTimerPeriodForZero = 8;
constexpr uint8_t kEnvelopeStep = 7;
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
  uint8_t length_register;
  uint8_t dac_register;  // NRx2, or NR30 for the wave channel
  uint8_t control_register;
  uint8_t dac_bits;
  uint16_t full_length;
  bool has_envelope;
};

// Channels 1-4, NR52 bits 0-3.
constexpr std::array<ChannelControl, kSoundChannels> kChannels = {{
    {kNr11, kNr12, kNr14, kEnvelopeDacBits, 64, true},
    {kNr21, kNr22, kNr24, kEnvelopeDacBits, 64, true},
    {kNr31, kNr30, kNr34, kWaveOnBit, 256, false},
    {kNr41, kNr42, kNr44, kEnvelopeDacBits, 64, true},
}};

// The wave channel steps through its 32 samples at a 2 MHz count: every
// 2 * (2048 - frequency) clocks. After a trigger the first step comes a
// little later than the period.
constexpr size_t kWaveChannel = 2;
constexpr uint8_t kWavePlayingBit = 0x04;  // NR52: channel 3 plays
constexpr uint8_t kWaveSamples = 32;
constexpr int32_t kWaveClocksPerCount = 2;
constexpr int32_t kWaveFrequencyCounts = 2048;
constexpr int32_t kWaveTriggerDelay = 3 * kWaveClocksPerCount;
// The processor reaches wave RAM only within the 2 MHz count in which the
// channel read it; otherwise it reads 0xFF and its writes are lost.
constexpr int32_t kWaveAccessWindow = kWaveClocksPerCount;
constexpr uint8_t kCorruptedBytes = 4;  // the head of wave RAM a retrigger rewrites

bool sound_on(const Machine& m) { return (m.mem.io[kNr52] & kSoundOnBit) != 0; }

uint8_t channel_bit(size_t channel) { return static_cast<uint8_t>(1u << channel); }

bool dac_on(const Machine& m, size_t channel) {
  return (m.mem.io[kChannels[channel].dac_register] & kChannels[channel].dac_bits) != 0;
}

bool length_enabled(const Machine& m, size_t channel) {
  return (m.mem.io[kChannels[channel].control_register] & kLengthStopBit) != 0;
}

void stop_channel(Machine& m, size_t channel) { m.mem.io[kNr52] &= static_cast<uint8_t>(~channel_bit(channel)); }

// The next step does not clock the lengths: the last one did.
bool in_first_half_of_length_period(const Machine& m) { return (m.apu.hw.sequencer_step & 1) != 0; }

uint8_t timer_period(uint8_t period) { return period == 0 ? kTimerPeriodForZero : period; }

// Counts a timer down; true when it runs out (one that never started runs
// out at once), and the caller reloads it.
bool timer_runs_out(uint8_t& timer) {
  if (timer > 1) {
    --timer;
    return false;
  }
  return true;
}

uint8_t sweep_period(const Machine& m) { return sweep_time_of(m.mem.io[kNr10]); }

uint8_t sweep_shift(const Machine& m) { return sweep_shift_of(m.mem.io[kNr10]); }

uint8_t envelope_period(const Machine& m, size_t channel) {
  return envelope_step_of(m.mem.io[kChannels[channel].dac_register]);
}

// The sweep's next frequency; past 2047 it stops channel 1.
uint16_t sweep_next_frequency(Machine& m) {
  const uint16_t next = sweep_target(m.apu.hw.sweep_frequency, m.mem.io[kNr10]);
  if (m.mem.io[kNr10] & kSweepDownBit) {
    m.apu.hw.sweep_subtracted = true;
  } else if (next > kMaxFrequencyValue) {
    stop_channel(m, 0);
  }
  return next;
}

void sweep_trigger(Machine& m) {
  m.apu.hw.sweep_frequency = frequency_of(m.mem.io[kNr13], m.mem.io[kNr14]);
  m.apu.hw.sweep_timer = timer_period(sweep_period(m));
  m.apu.hw.sweep_subtracted = false;
  m.apu.hw.sweep_on = sweep_period(m) != 0 || sweep_shift(m) != 0;
  // The console computes the first step at once, only to see whether it overflows.
  if (sweep_shift(m) != 0) sweep_next_frequency(m);
}

// The swept frequency goes back into NR13 and NR14 as the console writes it.
void sweep_clock(Machine& m) {
  if (!timer_runs_out(m.apu.hw.sweep_timer)) return;
  m.apu.hw.sweep_timer = timer_period(sweep_period(m));
  if (!m.apu.hw.sweep_on || sweep_period(m) == 0) return;
  const uint16_t next = sweep_next_frequency(m);
  if (next > kMaxFrequencyValue || sweep_shift(m) == 0) return;
  m.apu.hw.sweep_frequency = next;
  store_frequency(m.mem.io[kNr13], m.mem.io[kNr14], next);
  sweep_next_frequency(m);
}

void envelope_clock(Machine& m, size_t channel) {
  const uint8_t period = envelope_period(m, channel);
  if (period == 0 || !timer_runs_out(m.apu.hw.envelope_timer[channel])) return;
  m.apu.hw.envelope_timer[channel] = period;
  envelope_step(m.apu.hw.volume[channel], m.mem.io[kChannels[channel].dac_register]);
}

void length_clock(Machine& m, size_t channel) {
  uint16_t& length = m.apu.hw.length[channel];
  if (!length_enabled(m, channel) || length == 0) return;
  if (--length == 0) stop_channel(m, channel);
}

int32_t wave_period(const Machine& m) {
  return kWaveClocksPerCount * (kWaveFrequencyCounts - frequency_of(m.mem.io[kNr33], m.mem.io[kNr34]));
}

bool wave_playing(const Machine& m) { return (m.mem.io[kNr52] & kWavePlayingBit) != 0; }

}  // namespace

// The walk from its mark on: the frequency cannot have changed since, as
// every write to the sound registers brings the walk up to date first.
WaveWalk wave_walk_now(const Machine& m) {
  const ApuState::Hardware& hw = m.apu.hw;
  WaveWalk walk = hw.wave;
  if (!wave_playing(m)) return walk;
  const int32_t clocks = static_cast<uint16_t>(m.timer.hw.divider - hw.wave_divider_mark);
  if (clocks < walk.timer) {
    walk.timer -= clocks;
    walk.clocks_since_read += clocks;
    return walk;
  }
  const int32_t period = wave_period(m);
  const int32_t past_first_read = clocks - walk.timer;
  walk.position = static_cast<uint8_t>((walk.position + 1 + past_first_read / period) % kWaveSamples);
  walk.clocks_since_read = past_first_read % period;
  walk.timer = period - walk.clocks_since_read;
  return walk;
}

namespace {

void wave_catch_up(Machine& m) {
  m.apu.hw.wave = wave_walk_now(m);
  m.apu.hw.wave_divider_mark = m.timer.hw.divider;
}

// The byte of wave RAM, 0-15, that holds a sample.
uint8_t wave_byte_of(int position) { return static_cast<uint8_t>(position % kWaveSamples / 2); }

// A trigger reaches the channel one 2 MHz count after the write to NR34, so
// it collides with the read due in that count.
bool wave_read_in_next_count(const WaveWalk& walk) { return walk.timer <= kWaveClocksPerCount; }

// Retriggering the playing channel as it reads wave RAM garbles its head:
// the byte it reads replaces the first byte when it is one of the first
// four, otherwise the four-byte row it sits in replaces the first four.
void corrupt_wave_ram(Machine& m, const WaveWalk& walk) {
  const uint8_t read = wave_byte_of(walk.position + 1);
  if (read < kCorruptedBytes) {
    m.hooks->sound_write(m, kWaveRam, m.mem.io[kWaveRam + read], HardwareRules{});
    return;
  }
  const uint8_t row = static_cast<uint8_t>(kWaveRam + (read & ~(kCorruptedBytes - 1)));
  for (uint8_t i = 0; i < kCorruptedBytes; ++i) {
    m.hooks->sound_write(m, static_cast<uint8_t>(kWaveRam + i), m.mem.io[row + i], HardwareRules{});
  }
}

// A trigger starts the walk again before the first sample; the first one
// the channel reads is the second, the low half of 0xFF30. The walk is up
// to date here, as for every register write.
void wave_trigger(Machine& m) {
  WaveWalk& walk = m.apu.hw.wave;
  if (wave_playing(m) && wave_read_in_next_count(walk)) corrupt_wave_ram(m, walk);
  walk = {.position = 0, .timer = wave_period(m) + kWaveTriggerDelay, .clocks_since_read = kWaveNeverRead};
}

// While the channel plays, the processor's wave RAM access goes to the byte
// the channel reads, and only within the count in which it reads it: the
// offset reached, or none.
std::optional<uint8_t> wave_ram_reached(const Machine& m, uint8_t offset) {
  if (!wave_playing(m)) return offset;
  const WaveWalk walk = wave_walk_now(m);
  if (walk.clocks_since_read >= kWaveAccessWindow) return std::nullopt;
  return static_cast<uint8_t>(kWaveRam + wave_byte_of(walk.position));
}

// A trigger starts a channel whose DAC is on, reloads a length that has run
// out (one clock short when the length is enabled in the first half of a
// length period), restarts the envelope and, on channel 1, the sweep.
void trigger(Machine& m, size_t channel) {
  const ChannelControl& control = kChannels[channel];
  if (channel == kWaveChannel) wave_trigger(m);
  if (dac_on(m, channel)) m.mem.io[kNr52] |= channel_bit(channel);
  uint16_t& length = m.apu.hw.length[channel];
  if (length == 0) {
    const bool short_by_one = length_enabled(m, channel) && in_first_half_of_length_period(m);
    length = static_cast<uint16_t>(control.full_length - (short_by_one ? 1 : 0));
  }
  if (control.has_envelope) {
    m.apu.hw.volume[channel] = initial_volume_of(m.mem.io[control.dac_register]);
    m.apu.hw.envelope_timer[channel] = timer_period(envelope_period(m, channel));
  }
  if (channel == 0) sweep_trigger(m);
}

// Enabling the length in the first half of a length period clocks it once
// more; reaching 0 that way stops the channel unless it is triggered too.
void control_written(Machine& m, size_t channel, uint8_t before, uint8_t value) {
  const bool enabled_now = (value & kLengthStopBit) != 0 && (before & kLengthStopBit) == 0;
  uint16_t& length = m.apu.hw.length[channel];
  if (enabled_now && in_first_half_of_length_period(m) && length != 0) {
    if (--length == 0 && (value & kTriggerBit) == 0) stop_channel(m, channel);
  }
  if (value & kTriggerBit) trigger(m, channel);
}

// Leaving subtraction after the sweep has subtracted stops channel 1.
void sweep_control_written(Machine& m, uint8_t value) {
  if (m.apu.hw.sweep_subtracted && (value & kSweepDownBit) == 0) stop_channel(m, 0);
}

void register_written(Machine& m, uint8_t offset, uint8_t before, uint8_t value) {
  if (offset == kNr10) sweep_control_written(m, value);
  for (size_t channel = 0; channel < kChannels.size(); ++channel) {
    const ChannelControl& control = kChannels[channel];
    if (offset == control.length_register) {
      m.apu.hw.length[channel] = static_cast<uint16_t>(control.full_length - (value & (control.full_length - 1)));
    }
    if (offset == control.dac_register && !dac_on(m, channel)) stop_channel(m, channel);
    if (offset == control.control_register) control_written(m, channel, before, value);
  }
}

// Switching the sound on restarts the sequencer so that its next step is 0;
// switching it off clears the registers but, on this console, not the
// length counters.
void write_nr52(Machine& m, uint8_t value) {
  if (!(value & kSoundOnBit)) {
    for (uint8_t offset = kNr10; offset <= kLastClearedRegister; ++offset)
      m.hooks->sound_write(m, offset, 0, HardwareRules{});
  } else if (!sound_on(m)) {
    m.apu.hw.sequencer_step = 0;
  }
  const uint8_t status = (value & kSoundOnBit) && sound_on(m) ? (m.mem.io[kNr52] & kChannelsOn) : 0;
  m.hooks->sound_write(m, kNr52, static_cast<uint8_t>((value & kSoundOnBit) | status), HardwareRules{});
}

// While the sound is off only wave RAM and the length counters (the length
// bits of NR11 and NR21, NR31, NR41) take writes.
bool written_while_off(uint8_t offset, uint8_t& value) {
  switch (offset) {
    case kNr11:
    case kNr21: value &= kShortLengthMask; return true;
    case kNr31:
    case kNr41: return true;
    default: return offset >= kWaveRam;
  }
}

}  // namespace

uint8_t ApuRules<HardwareRules>::read(const Machine& m, uint8_t offset) {
  if (offset < kWaveRam) return m.mem.io[offset] | kReadAsOne[offset - kNr10];
  const std::optional<uint8_t> reached = wave_ram_reached(m, offset);
  return reached ? m.mem.io[*reached] : 0xFF;
}

void ApuRules<HardwareRules>::write(Machine& m, uint8_t offset, uint8_t value) {
  if (offset == kNr52) {
    wave_catch_up(m);
    write_nr52(m, value);
    m.hooks->sound_counters_changed(m);
    return;
  }
  if (!sound_on(m) && !written_while_off(offset, value)) return;
  if (offset >= kWaveRam) {
    if (const std::optional<uint8_t> reached = wave_ram_reached(m, offset))
      m.hooks->sound_write(m, *reached, value, HardwareRules{});
    return;
  }
  wave_catch_up(m);
  const uint8_t before = m.mem.io[offset];
  m.hooks->sound_write(m, offset, value, HardwareRules{});
  register_written(m, offset, before, value);
  m.hooks->sound_counters_changed(m);
}

void wave_channel_divider_reset(Machine& m) {
  wave_catch_up(m);
  m.apu.hw.wave_divider_mark = 0;
}

void frame_sequencer_clock(Machine& m) {
  if (!sound_on(m)) return;
  wave_catch_up(m);
  const uint8_t step = m.apu.hw.sequencer_step;
  m.apu.hw.sequencer_step = (step + 1) & 7;
  if ((step & 1) == 0) {
    for (size_t channel = 0; channel < kChannels.size(); ++channel) length_clock(m, channel);
  }
  if (step == 2 || step == 6) sweep_clock(m);
  if (step == kEnvelopeStep) {
    for (size_t channel = 0; channel < kChannels.size(); ++channel) {
      if (kChannels[channel].has_envelope) envelope_clock(m, channel);
    }
  }
  // The odd steps but 7 count nothing.
  if ((step & 1) == 0 || step == kEnvelopeStep) m.hooks->sound_counters_changed(m);
}

}  // namespace vantor

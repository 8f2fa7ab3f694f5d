#include "sound/sound.h"

#include <algorithm>
#include <array>
#include <mutex>

#include "core/apu/sound_registers.h"
#include "sound/channels.h"

namespace vantor {

namespace {

constexpr int kLengthUnitsPerSecond = 256;
constexpr int kEnvelopeUnitsPerSecond = 64;
constexpr int kSweepUnitsPerSecond = 128;
constexpr uint8_t kChannel2FirstRegister = kNr21 - 1;  // 0xFF15 holds no register

// A length that the sample count never reaches between two hand-overs of a
// unit that follows the console, whose own length counters stop channels.
constexpr uint16_t kFollowedLength = 0xFFFF;

// What a unit that follows the console leaves to its counters: the lengths,
// envelopes and sweep set by these registers.
bool counted_by_console(uint8_t index) {
  switch (index) {
    case kNr10:
    case kNr11:
    case kNr12:
    case kNr21:
    case kNr22:
    case kNr31:
    case kNr41:
    case kNr42: return true;
    default: return false;
  }
}

// Silent from the start, until the console says the channel plays.
template <typename Channel>
void follow_lengths(Channel& channel) {
  channel.length_limit = kFollowedLength;
  channel.length_count = kFollowedLength;
}

void follow_playing(uint16_t& length_count, uint8_t nr52, int channel) {
  length_count = (nr52 >> channel) & 1 ? 0 : kFollowedLength;
}

uint16_t samples_for(int units, int units_per_second) {
  return static_cast<uint16_t>(units * kSampleRate / units_per_second);
}

void reset_channels(SoundUnit& unit) {
  unit.ch1 = SquareChannel{};
  unit.ch1.first_register = kNr10;
  unit.ch2 = SquareChannel{};
  unit.ch2.first_register = kChannel2FirstRegister;
  unit.ch3 = WaveChannel{};
  unit.ch4 = NoiseChannel{};
  noise_table_init(unit.ch4);
}

// Lock held.
void carry_sweep_frequency(SoundUnit& unit, IoPage& io) {
  if (!unit.sweep_wrote_frequency) return;
  io[kNr13] = unit.reg(kNr13);
  io[kNr14] = unit.reg(kNr14);
  unit.sweep_wrote_frequency = false;
}

void set_square_length(SquareChannel& channel, uint8_t nrx1) {
  channel.length_limit = samples_for(64 - short_length_of(nrx1), kLengthUnitsPerSecond);
  channel.length_count = 0;
}

template <typename Channel>
void set_envelope(Channel& channel, uint8_t envelope) {
  channel.env_period = samples_for(envelope_step_of(envelope), kEnvelopeUnitsPerSecond);
  channel.env_count = 0;
  channel.volume = initial_volume_of(envelope);
}

// A write to NRx3 or NRx4 triggers the channel when the stored NRx4 has its
// trigger bit set; the bit is then cleared, so it reads back as 0.
void trigger_square_if_requested(SoundUnit& unit, IoPage& io, SquareChannel& channel) {
  const uint8_t control_register = channel.first_register + kSquareFrequencyHigh;
  if (!(unit.reg(control_register) & kTriggerBit)) return;
  channel.length_count = 0;
  channel.phase = 0;
  channel.volume = initial_volume_of(unit.reg(channel.first_register + kSquareEnvelope));
  channel.sweep_count = 0;
  channel.env_count = 0;
  unit.reg(control_register) &= ~kTriggerBit;
  io[control_register] = unit.reg(control_register);
}

// Unlike NR14 and NR24, NR44 keeps its trigger bit.
void trigger_noise(SoundUnit& unit) {
  NoiseChannel& channel = unit.ch4;
  channel.length_count = 0;
  channel.phase = 0;
  channel.volume = initial_volume_of(unit.reg(kNr42));
  channel.env_count = 0;
}

template <ProfileRules Rules>
struct SoundRules;

// The unit counts the lengths, envelopes and sweep itself, in samples.
template <>
struct SoundRules<SpecifiedRules> {
  static bool counted_by_machine(uint8_t) { return false; }
  static void reset(SoundUnit&) {}
  static void restored(SoundUnit&, const ApuState&, const IoPage&) {}
};

// The machine's frame sequencer counts them in emulated time and hands over
// what they did (sound_follow_console); the unit counts none of them.
template <>
struct SoundRules<HardwareRules> {
  static bool counted_by_machine(uint8_t index) { return counted_by_console(index); }
  static void reset(SoundUnit& unit) {
    follow_lengths(unit.ch1);
    follow_lengths(unit.ch2);
    follow_lengths(unit.ch3);
    follow_lengths(unit.ch4);
  }
  static void restored(SoundUnit& unit, const ApuState& apu, const IoPage& io) { sound_follow_console(unit, apu, io); }
};

// Lock held; the value is already stored.
template <ProfileRules Rules>
void apply_write(SoundUnit& unit, IoPage& io, uint8_t index, uint8_t value) {
  if (SoundRules<Rules>::counted_by_machine(index)) return;
  switch (index) {
    case kNr10:
      unit.ch1.sweep_period = samples_for(sweep_time_of(value), kSweepUnitsPerSecond);
      unit.ch1.sweep_count = 0;
      break;
    case kNr11: set_square_length(unit.ch1, value); break;
    case kNr21: set_square_length(unit.ch2, value); break;
    case kNr12: set_envelope(unit.ch1, value); break;
    case kNr22: set_envelope(unit.ch2, value); break;
    case kNr13:
    case kNr14: trigger_square_if_requested(unit, io, unit.ch1); break;
    case kNr23:
    case kNr24: trigger_square_if_requested(unit, io, unit.ch2); break;
    case kNr31:
      unit.ch3.length_limit = samples_for(256 - value, kLengthUnitsPerSecond);
      unit.ch3.length_count = 0;
      break;
    case kNr41:
      unit.ch4.length_limit = samples_for(64 - short_length_of(value), kLengthUnitsPerSecond);
      unit.ch4.length_count = 0;
      break;
    case kNr42: set_envelope(unit.ch4, value); break;
    case kNr44:
      if (value & kTriggerBit) trigger_noise(unit);
      break;
    default: break;  // stored only
  }
}

// The sums are at most 4 × 7680 and the volumes at most 7, so the result
// always fits in 16 bits and needs no clamp.
static_assert(4 * 7680 * 7 >> 3 <= 32767);

int16_t scaled(int32_t sum, uint8_t volume) { return static_cast<int16_t>((sum * volume) >> 3); }

Routing routing_of(uint8_t nr51, int channel, uint8_t left_volume, uint8_t right_volume) {
  return {.left = (nr51 & (0x10 << channel)) && left_volume != 0,
          .right = (nr51 & (0x01 << channel)) && right_volume != 0};
}

}  // namespace

SoundUnit::SoundUnit() { reset_channels(*this); }

void sound_reset(SoundUnit& unit, IoPage& io, EmulationProfile profile) {
  std::lock_guard guard(unit.lock);
  reset_channels(unit);
  with_rules(profile, [&]<ProfileRules Rules>(Rules) { SoundRules<Rules>::reset(unit); });
  // The page's sound bytes are cleared with the unit's copy, so the two agree
  // from here on whatever the caller does next.
  unit.registers.fill(0);
  std::fill_n(io.begin() + kSoundFirstRegister, kSoundRegisterCount, 0);
  unit.sweep_wrote_frequency = false;
}

template <ProfileRules Rules>
void sound_write(SoundUnit& unit, IoPage& io, uint8_t index, uint8_t value) {
  if (!is_sound_register(index)) return;
  std::lock_guard guard(unit.lock);
  carry_sweep_frequency(unit, io);
  io[index] = value;
  unit.reg(index) = value;
  apply_write<Rules>(unit, io, index, value);
}

template <ProfileRules Rules>
void sound_restore(SoundUnit& unit, const ApuState& apu, IoPage& io) {
  {
    std::lock_guard guard(unit.lock);
    // The page holds what the state saved, newer than any frequency the
    // sweep wrote since.
    unit.sweep_wrote_frequency = false;
    for (int index = kSoundFirstRegister; index < kSoundFirstRegister + kSoundRegisterCount; ++index) {
      const auto offset = static_cast<uint8_t>(index);
      unit.reg(offset) = io[offset];
      apply_write<Rules>(unit, io, offset, io[offset]);
    }
  }
  SoundRules<Rules>::restored(unit, apu, io);
}

template void sound_write<SpecifiedRules>(SoundUnit&, IoPage&, uint8_t, uint8_t);
template void sound_write<HardwareRules>(SoundUnit&, IoPage&, uint8_t, uint8_t);
template void sound_restore<SpecifiedRules>(SoundUnit&, const ApuState&, IoPage&);
template void sound_restore<HardwareRules>(SoundUnit&, const ApuState&, IoPage&);

void sound_follow_console(SoundUnit& unit, const ApuState& apu, const IoPage& io) {
  std::lock_guard guard(unit.lock);
  const uint8_t nr52 = io[kNr52];
  follow_playing(unit.ch1.length_count, nr52, 0);
  follow_playing(unit.ch2.length_count, nr52, 1);
  follow_playing(unit.ch3.length_count, nr52, 2);
  follow_playing(unit.ch4.length_count, nr52, 3);
  unit.ch1.volume = apu.hw.volume[0];
  unit.ch2.volume = apu.hw.volume[1];
  unit.ch4.volume = apu.hw.volume[3];
  unit.reg(kNr13) = io[kNr13];
  unit.reg(kNr14) = io[kNr14];
}

void sound_sync_io(SoundUnit& unit, IoPage& io) {
  std::lock_guard guard(unit.lock);
  carry_sweep_frequency(unit, io);
}

bool sound_mix(SoundUnit& unit, int16_t* buffer) {
  std::lock_guard guard(unit.lock);
  // With the sound switched off the channels stand still and resume where
  // they were when it is switched on again.
  if (!(unit.reg(kNr52) & kSoundOnBit)) {
    std::fill_n(buffer, kMixFrames * 2, 0);
    return false;
  }
  // NR50 and NR51 cannot change while the lock is held, so once per call is
  // every frame.
  const uint8_t nr51 = unit.reg(kNr51);
  const uint8_t left_volume = left_volume_of(unit.reg(kNr50));
  const uint8_t right_volume = right_volume_of(unit.reg(kNr50));
  auto routing = [&](int channel) { return routing_of(nr51, channel, left_volume, right_volume); };
  MixSums sums;
  square_render(unit, unit.ch1, routing(0), sums);
  square_render(unit, unit.ch2, routing(1), sums);
  wave_render(unit, routing(2), sums);
  noise_render(unit, routing(3), sums);
  if (sums.silent) {
    std::fill_n(buffer, kMixFrames * 2, 0);
    return false;
  }
  for (int i = 0; i < kMixFrames; ++i) {
    buffer[2 * i] = scaled(sums.left[i], left_volume);
    buffer[2 * i + 1] = scaled(sums.right[i], right_volume);
  }
  return true;
}

}  // namespace vantor

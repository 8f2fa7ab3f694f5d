// The sound's counters as the machine keeps them. The specified profile's
// sound unit counts lengths, envelopes and the sweep in output samples and
// keeps nothing here. The hardware profile counts them in emulated time, as
// the console does: the frame sequencer, clocked at 512 Hz from the divider,
// and the length counters, envelopes and sweep it clocks. Which channels
// play is NR52's low nibble in the I/O page; what the channels sound like is
// the sound unit's business.
#pragma once

#include <array>
#include <cstdint>

namespace vantor {

inline constexpr int kSoundChannels = 4;

// Clocks since the wave channel read wave RAM, for a channel that has not
// read it since its trigger: longer ago than any moment that counts.
inline constexpr int32_t kWaveNeverRead = 1 << 16;

// Where the wave channel stands in wave RAM.
struct WaveWalk {
  uint8_t position = 0;  // the sample it read last
  int32_t timer = 0;     // clocks until it reads the next
  int32_t clocks_since_read = kWaveNeverRead;
};

struct ApuState {
  struct Hardware {
    // The step the sequencer runs at its next clock, 0-7: lengths on the
    // even steps, the sweep on 2 and 6, the envelopes on 7.
    uint8_t sequencer_step = 0;
    // Length clocks left before each channel stops (when its NRx4 enables
    // the length): 0-64, 0-256 for the wave channel.
    std::array<uint16_t, kSoundChannels> length{};
    // The envelopes of channels 1, 2 and 4 (the wave channel's entry is
    // unused): the volume and the envelope clocks until its next step.
    std::array<uint8_t, kSoundChannels> volume{};
    std::array<uint8_t, kSoundChannels> envelope_timer{};
    // Channel 1's sweep: the frequency it computes from, the sweep clocks
    // until its next step, whether it runs, and whether it has subtracted
    // since the last trigger (switching to addition after that stops the
    // channel).
    uint16_t sweep_frequency = 0;
    uint8_t sweep_timer = 0;
    bool sweep_on = false;
    bool sweep_subtracted = false;
    // The wave channel's walk through wave RAM while it plays, as it stood
    // when the divider read wave_divider_mark: the sample it read last
    // (0-31, two to a byte, from 0xFF30 on), the clocks until it reads the
    // next, and the clocks since it last read one. Wave RAM is the
    // channel's while it plays; the processor reaches it only in the moment
    // the channel reads it. The divider is the walk's clock, so the walk is
    // brought up to date only when it is looked at or changed, and at each
    // step of the frame sequencer, before the 16-bit divider comes round.
    WaveWalk wave;
    uint16_t wave_divider_mark = 0;
  };
  Hardware hw;
};

}  // namespace vantor

// The state of the four sound channels, counted in output samples at 44100 Hz,
// and the copy of the sound registers that the audio thread renders from.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "core/bus/io_registers.h"
#include "platform/audio_format.h"

namespace vantor {

// The sound unit renders exactly what the audio device plays.
inline constexpr int kSampleRate = platform::kAudioSampleRate;   // output samples per second
inline constexpr int kMixFrames = platform::kAudioBufferFrames;  // stereo frames per sound_mix call
inline constexpr int kNoiseTableBits = 32768;

// Channels 1 and 2. Channel 2 is bound one register earlier than its NR21 so
// that both read NRx1-NRx4 at the same distance from their first register;
// channel 2 never reads that first register, since it never sweeps.
struct SquareChannel {
  uint8_t first_register = 0;
  uint32_t phase = 0;  // 16.16 position in the duty cycle; bits 16-18 pick the step
  uint8_t volume = 0;
  uint16_t length_limit = 0;
  uint16_t env_period = 0;    // 0: no envelope
  uint16_t sweep_period = 0;  // 0: no sweep
  uint16_t length_count = 0;
  uint16_t env_count = 0;
  uint16_t sweep_count = 0;
};

struct WaveChannel {
  uint32_t phase = 0;  // bits 16-20 are the index of the wave RAM sample
  uint16_t length_limit = 0;
  uint16_t length_count = 0;
};

struct NoiseChannel {
  uint32_t phase = 0;  // bits 16-30 are the position in noise_bits
  uint8_t volume = 0;
  uint16_t length_limit = 0;
  uint16_t env_period = 0;
  uint16_t length_count = 0;
  uint16_t env_count = 0;
  // Stands in for the output of the noise shift register, least significant bit first.
  std::array<uint8_t, kNoiseTableBits / 8> noise_bits{};
};

// The emulation thread writes registers while the audio thread renders, so
// both work under `lock`. The audio thread never touches the machine's I/O
// page: it renders from `registers`, which sound_write keeps equal to the
// sound bytes of the page, and the sweep writes its new frequency back here;
// sound_sync_io carries it over to the page on the emulation thread.
struct SoundUnit {
  std::mutex lock;
  std::array<uint8_t, kSoundRegisterCount> registers{};
  bool sweep_wrote_frequency = false;  // NR13/NR14 changed since the last sound_sync_io
  SquareChannel ch1;
  SquareChannel ch2;
  WaveChannel ch3;
  NoiseChannel ch4;

  SoundUnit();

  uint8_t& reg(uint8_t offset) { return registers[offset - kSoundFirstRegister]; }
  uint8_t reg(uint8_t offset) const { return registers[offset - kSoundFirstRegister]; }
};

}  // namespace vantor

// Audio output to the default device: 44100 Hz, signed 16-bit stereo, filled
// buffer by buffer by a callable on the device's own thread, so sound runs at
// the device's pace whatever the emulation does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/audio_format.h"

namespace vantor::platform {

// Where the sound goes; tests put a fake in place of the device.
class AudioOutput {
 public:
  // Writes kAudioBufferFrames left/right pairs. Runs on the audio thread:
  // it must not block for long and must not allocate.
  using Fill = std::function<void(int16_t* frames)>;

  virtual ~AudioOutput() = default;
  // Starts playing, asking fill for every buffer from then on. False when no
  // sound can be played; the program carries on without. Call once.
  virtual bool start(Fill fill) = 0;
};

// The default device, through SDL.
class SdlAudioOutput final : public AudioOutput {
 public:
  SdlAudioOutput() = default;
  // Stops the device and waits for a fill in progress; whatever fill uses
  // must outlive this object.
  ~SdlAudioOutput() override;
  SdlAudioOutput(const SdlAudioOutput&) = delete;
  SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

  // Opens the default device and starts playing. When no device can be opened
  // it prints "unable to open WAVE_MAPPER device" on standard error and
  // returns false.
  bool start(Fill fill) override;

  // Stereo frames the device asks for at a time (0 until started).
  int device_buffer_frames() const { return device_buffer_frames_; }

 private:
  static void on_device_request(void* self, uint8_t* stream, int bytes);
  void deliver(int16_t* out, size_t samples);

  Fill fill_;
  // One fill's worth of samples; the device may ask for amounts that are no
  // multiple of kAudioBufferFrames, so what it has not taken yet waits here.
  std::array<int16_t, kAudioBufferFrames * 2> staged_{};
  size_t staged_taken_ = kAudioBufferFrames * 2;
  uint32_t device_ = 0;
  bool subsystem_started_ = false;
  int device_buffer_frames_ = 0;
};

}  // namespace vantor::platform

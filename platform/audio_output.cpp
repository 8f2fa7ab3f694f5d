#include "platform/audio_output.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <utility>

namespace vantor::platform {

namespace {

constexpr int kStereo = 2;

void report_no_device() { std::fputs("unable to open WAVE_MAPPER device\n", stderr); }

}  // namespace

SdlAudioOutput::~SdlAudioOutput() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystem_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioOutput::start(Fill fill) {
  if (device_ != 0) return true;
  // Only the audio part of SDL: the windows belong to the toolkit.
  if (!subsystem_started_) {
    // SDL would otherwise turn SIGINT and SIGTERM into quit events that no one
    // reads, and the program could no longer be ended by a signal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      report_no_device();
      return false;
    }
    subsystem_started_ = true;
  }
  fill_ = std::move(fill);
  SDL_AudioSpec wanted{};
  wanted.freq = kAudioSampleRate;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = kStereo;
  wanted.samples = kAudioDeviceFrames;
  wanted.callback = &SdlAudioOutput::on_device_request;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // No changes allowed: SDL converts and rebuffers whatever the device wants.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  if (device_ == 0) {
    report_no_device();
    return false;
  }
  device_buffer_frames_ = obtained.samples;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SdlAudioOutput::on_device_request(void* self, uint8_t* stream, int bytes) {
  static_cast<SdlAudioOutput*>(self)->deliver(reinterpret_cast<int16_t*>(stream),
                                              static_cast<size_t>(bytes) / sizeof(int16_t));
}

void SdlAudioOutput::deliver(int16_t* out, size_t samples) {
  while (samples > 0) {
    const bool nothing_staged = staged_taken_ == staged_.size();
    // Whole fills go straight to the device's buffer, without a copy.
    if (nothing_staged && samples >= staged_.size()) {
      fill_(out);
      out += staged_.size();
      samples -= staged_.size();
      continue;
    }
    if (nothing_staged) {
      fill_(staged_.data());
      staged_taken_ = 0;
    }
    const size_t count = std::min(samples, staged_.size() - staged_taken_);
    std::memcpy(out, staged_.data() + staged_taken_, count * sizeof(int16_t));
    staged_taken_ += count;
    out += count;
    samples -= count;
  }
}

}  // namespace vantor::platform

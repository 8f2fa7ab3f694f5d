// The format of the sound the program plays: 44100 Hz, signed 16-bit
// stereo, made and handed to the device a fill of frames at a time. The sound
// unit makes it and the audio device plays it, so both build on this.
#pragma once

namespace vantor::platform {

inline constexpr int kAudioSampleRate = 44100;
inline constexpr int kAudioBufferFrames = 256;  // stereo frames per fill
// Stereo frames the device is asked to take at a time: two fills. Each time
// the device takes a buffer the audio thread wakes up, so a bigger buffer
// costs less processor time; 11.6 ms of sound is still shorter than a video
// frame and adds no latency anyone hears.
inline constexpr int kAudioDeviceFrames = 2 * kAudioBufferFrames;

}  // namespace vantor::platform

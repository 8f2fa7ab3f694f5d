// The real output path, through SDL's "disk" driver so that no sound card is
// needed: whatever the device plays lands in a file.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/audio_output.h"
#include "sound/sound.h"
#include "support/test_support.h"

namespace vantor::test {
namespace {

using platform::kAudioBufferFrames;
using platform::SdlAudioOutput;

static_assert(kAudioBufferFrames == kMixFrames, "one device buffer is one sound_mix call");

// Sets an environment variable for the life of the object.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) { setenv(name, value.c_str(), 1); }
  ~ScopedEnv() { unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
};

// Plays the unit's sound through the disk driver until at least `frames`
// stereo frames have been asked for, and returns the samples of the file.
std::vector<int16_t> play_to_disk(SoundUnit& unit, int frames) {
  TempDir dir;
  const std::filesystem::path file = dir.file("device.raw");
  ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  ScopedEnv output("SDL_DISKAUDIOFILE", file.string());
  ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
  std::atomic<int> filled{0};
  {
    SdlAudioOutput audio;
    const bool started = audio.start([&](int16_t* samples) {
      sound_mix(unit, samples);
      filled += kAudioBufferFrames;
    });
    EXPECT_TRUE(started);
    if (!started) return {};
    EXPECT_GT(audio.device_buffer_frames(), 0);
    test::eventually([&] { return filled.load() >= frames; });
  }
  const std::vector<uint8_t> bytes = read_file(file);
  std::vector<int16_t> samples(bytes.size() / 2);
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
  }
  return samples;
}

TEST(AudioOutput, PlaysSilenceBeforeAnyRomIsLoaded) {
  auto unit = std::make_unique<SoundUnit>();
  const std::vector<int16_t> samples = play_to_disk(*unit, 4096);
  ASSERT_GE(samples.size(), 4096u * 2);
  EXPECT_TRUE(std::all_of(samples.begin(), samples.end(), [](int16_t s) { return s == 0; }));
}

TEST(AudioOutput, PlaysATone) {
  auto unit = std::make_unique<SoundUnit>();
  IoPage io{};
  sound_reset(*unit, io);
  sound_write<SpecifiedRules>(*unit, io, kNr52, 0x80);
  sound_write<SpecifiedRules>(*unit, io, kNr51, 0x10);  // channel 1, left only
  sound_write<SpecifiedRules>(*unit, io, kNr50, 0x77);
  sound_write<SpecifiedRules>(*unit, io, kNr11, 0x80);  // duty 2
  sound_write<SpecifiedRules>(*unit, io, kNr12, 0xF0);
  sound_write<SpecifiedRules>(*unit, io, kNr13, 0x00);
  sound_write<SpecifiedRules>(*unit, io, kNr14, 0x87);  // x = 1792: 512 Hz
  const int frames = kSampleRate / 4;
  const std::vector<int16_t> samples = play_to_disk(*unit, frames);
  // SDL plays silence of its own until the device is started, more of it the
  // slower the host (a sanitizer build): the tone is measured from its first
  // sample on.
  int first = 0;
  while (2 * first < static_cast<int>(samples.size()) && samples[2 * first] == 0) ++first;
  ASSERT_GE(samples.size(), static_cast<size_t>((first + frames) * 2));
  int edges = 0;
  for (int i = first + 1; i < first + frames; ++i) edges += samples[2 * i - 2] == 0 && samples[2 * i] != 0;
  EXPECT_NEAR(edges, 128, 2) << "512 Hz over a quarter second";
  EXPECT_EQ(*std::max_element(samples.begin(), samples.end()), 6720);
  for (size_t i = 1; i < samples.size(); i += 2) ASSERT_EQ(samples[i], 0) << "right side, frame " << i / 2;
}

TEST(AudioOutput, WithoutADeviceSaysSoAndCarriesOn) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  testing::internal::CaptureStderr();
  SdlAudioOutput audio;
  const bool started = audio.start([](int16_t*) {});
  const std::string error = testing::internal::GetCapturedStderr();
  EXPECT_FALSE(started);
  EXPECT_EQ(error, "unable to open WAVE_MAPPER device\n");
}

}  // namespace
}  // namespace vantor::test

// WAV files of the sound unit mixed in step with emulated time.
#include <gtest/gtest.h>

#include <cstring>

#include "sound/frame_sound.h"
#include "sound/sound.h"
#include "sound/wav_writer.h"
#include "support/game_boy_fixture.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor::test {
namespace {

uint32_t le32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

uint16_t le16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::string tag(const std::vector<uint8_t>& bytes, size_t at) {
  return std::string(bytes.begin() + at, bytes.begin() + at + 4);
}

// Left samples of a 44-byte-header stereo WAV.
std::vector<int16_t> left_samples(const std::vector<uint8_t>& wav) {
  std::vector<int16_t> left;
  for (size_t at = 44; at + 4 <= wav.size(); at += 4) left.push_back(static_cast<int16_t>(le16(wav, at)));
  return left;
}

TEST(WavWriter, WritesAPcmHeaderAndLittleEndianFrames) {
  TempDir dir;
  const auto path = dir.file("out.wav");
  WavWriter wav;
  ASSERT_TRUE(wav.open(path.string()));
  const int16_t frames[] = {1, -2, 0x1234, -32768, 32767, 0};
  ASSERT_TRUE(wav.write(frames, 3));
  ASSERT_TRUE(wav.close());
  const std::vector<uint8_t> bytes = read_file(path);
  ASSERT_EQ(bytes.size(), 44u + 12);
  EXPECT_EQ(tag(bytes, 0), "RIFF");
  EXPECT_EQ(le32(bytes, 4), bytes.size() - 8);
  EXPECT_EQ(tag(bytes, 8), "WAVE");
  EXPECT_EQ(tag(bytes, 12), "fmt ");
  EXPECT_EQ(le32(bytes, 16), 16u);
  EXPECT_EQ(le16(bytes, 20), 1);        // PCM
  EXPECT_EQ(le16(bytes, 22), 2);        // stereo
  EXPECT_EQ(le32(bytes, 24), 44100u);   // samples per second
  EXPECT_EQ(le32(bytes, 28), 176400u);  // bytes per second
  EXPECT_EQ(le16(bytes, 32), 4);        // block alignment
  EXPECT_EQ(le16(bytes, 34), 16);       // bits per sample
  EXPECT_EQ(tag(bytes, 36), "data");
  EXPECT_EQ(le32(bytes, 40), 12u);
  const uint8_t expected[] = {0x01, 0x00, 0xFE, 0xFF, 0x34, 0x12, 0x00, 0x80, 0xFF, 0x7F, 0x00, 0x00};
  EXPECT_EQ(std::memcmp(bytes.data() + 44, expected, sizeof(expected)), 0);
}

TEST(WavWriter, ReportsAFileThatCannotBeCreated) {
  TempDir dir;
  WavWriter wav;
  EXPECT_FALSE(wav.open(dir.file("missing/out.wav").string()));
  const int16_t frame[] = {0, 0};
  EXPECT_FALSE(wav.write(frame, 1));
  EXPECT_FALSE(wav.close());
}

TEST(WavWriter, ReportsAFullDisk) {
  WavWriter wav;
  if (!wav.open("/dev/full")) GTEST_SKIP() << "/dev/full is not available";
  std::vector<int16_t> frames(2 * 65536, 1);
  const bool written = wav.write(frames.data(), 65536);
  EXPECT_FALSE(written && wav.close());
}

// A game that sets channel 1 to 512 Hz on the left and then waits for ever.
std::vector<uint8_t> record(const TempDir& dir, const std::string& name, int frames) {
  auto game_boy = game_boy_with_rom(dir, tone_rom());
  FrameSound sound;
  WavWriter wav;
  const auto path = dir.file(name);
  EXPECT_TRUE(wav.open(path.string()));
  for (int frame = 0; frame < frames; ++frame) {
    run_frame(*game_boy, false);
    const std::span<const int16_t> samples = sound.after_frame(game_boy->sound);
    wav.write(samples.data(), samples.size() / 2);
  }
  EXPECT_TRUE(wav.close());
  return read_file(path);
}

TEST(FrameSound, MixesWholeBuffersInStepWithEmulatedTime) {
  TempDir dir;
  struct Case {
    int frames;
    uint32_t mixes;  // floor(frames × 44100 × 70224 / (256 × 4194304))
  };
  const Case cases[] = {{0, 0}, {1, 2}, {2, 5}, {60, 173}, {600, 1730}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    const std::vector<uint8_t> wav = record(dir, "frames.wav", c.frames);
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(le32(wav, 40), c.mixes * 256 * 4);
  }
}

TEST(FrameSound, RecordsTheGamesToneTheSameWayEveryTime) {
  TempDir dir;
  const std::vector<uint8_t> first = record(dir, "first.wav", 60);
  const std::vector<uint8_t> second = record(dir, "second.wav", 60);
  EXPECT_EQ(first, second);
  const std::vector<int16_t> left = left_samples(first);
  ASSERT_EQ(left.size(), 173u * 256);
  // The file holds what the speaker gets: the tone swings about 0.
  int edges = 0;
  for (size_t i = 1; i < left.size(); ++i) edges += left[i - 1] < 0 && left[i] > 0;
  EXPECT_NEAR(edges, 512.0 * left.size() / 44100, 3);
}

}  // namespace
}  // namespace vantor::test

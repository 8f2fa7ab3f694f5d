// vantor-cli --audio: the sound of a run as a WAV file, the same for every run.
#include <gtest/gtest.h>

#include "support/test_support.h"

namespace vantor {
namespace {

using test::shell_quote;

int run_cli(const std::string& arguments) { return test::run_cli(arguments).status; }

uint32_t le32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

std::filesystem::path write_tone_rom(const test::TempDir& dir) {
  const auto rom = dir.file("tone.gb");
  test::write_file(rom, test::make_rom(test::tone_rom()));
  return rom;
}

TEST(CliAudio, WritesTheSameWavForTheSameRun) {
  test::TempDir dir;
  const auto rom = write_tone_rom(dir);
  const auto first = dir.file("first.wav");
  const auto second = dir.file("second.wav");
  ASSERT_EQ(run_cli("--frames 60 --audio " + shell_quote(first) + " " + shell_quote(rom)), 0);
  ASSERT_EQ(run_cli("--audio " + shell_quote(second) + " --frames 60 " + shell_quote(rom)), 0);
  const std::vector<uint8_t> wav = test::read_file(first);
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
  // 60 frames of 70224 clocks at 44100 Hz: 44288.6 stereo frames, in 173 whole buffers of 256.
  EXPECT_EQ(le32(wav, 40), 173u * 256 * 4);
  EXPECT_EQ(wav.size(), 44u + le32(wav, 40));
  EXPECT_EQ(wav, test::read_file(second));
  int loud = 0;
  for (size_t at = 44; at + 1 < wav.size(); at += 2) loud += wav[at] != 0 || wav[at + 1] != 0;
  EXPECT_GT(loud, 173 * 256) << "the tone is in the file";
}

TEST(CliAudio, FailsWhenTheFileCannotBeWritten) {
  test::TempDir dir;
  const auto rom = write_tone_rom(dir);
  EXPECT_EQ(run_cli("--audio " + shell_quote(dir.file("no/such/dir.wav")) + " " + shell_quote(rom)), 1);
  EXPECT_EQ(run_cli("--frames 1 " + shell_quote(rom) + " --audio"), 2);
}

}  // namespace
}  // namespace vantor

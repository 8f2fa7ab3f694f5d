// The mixer: routing, master volume, the master switch and silence.
#include <algorithm>

#include "sound/sound_fixture.h"
#include "support/game_boy_fixture.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor::test {
namespace {

int16_t loudest(const std::vector<int16_t>& samples) { return *std::max_element(samples.begin(), samples.end()); }

bool silent(const StereoSamples& out) {
  auto zero = [](int16_t s) { return s == 0; };
  return std::all_of(out.left.begin(), out.left.end(), zero) && std::all_of(out.right.begin(), out.right.end(), zero);
}

TEST_F(SoundTest, Nr51RoutesEachChannelToItsSides) {
  struct Case {
    uint8_t nr51;
    int16_t left;
    int16_t right;
  };
  // Channel 1 and channel 2 both at full volume with duty 3, in phase.
  const Case cases[] = {
      {0x11, kLoudest, kLoudest},         {0x01, 0, kLoudest}, {0x10, kLoudest, 0},        {0x21, kLoudest, kLoudest},
      {0x33, 2 * kLoudest, 2 * kLoudest}, {0xCC, 0, 0},        {0x12, kLoudest, kLoudest},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.nr51));
    sound_reset(unit(), machine->mem.io);
    power_on();
    play_square(1, 1792, 3);
    play_square(2, 1792, 3);
    write(kNr51, c.nr51);
    const StereoSamples out = mix(2);
    EXPECT_EQ(loudest(out.left), c.left);
    EXPECT_EQ(loudest(out.right), c.right);
  }
}

TEST_F(SoundTest, Nr50ScalesEachSideInEighths) {
  struct Case {
    uint8_t nr50;
    int16_t left;
    int16_t right;
  };
  const Case cases[] = {
      {0x77, 6720, 6720}, {0x70, 6720, 0}, {0x07, 0, 6720},
      {0x35, 2880, 4800}, {0x00, 0, 0},    {0xFF, 6720, 6720},  // bits 7 and 3 ignored
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.nr50));
    sound_reset(unit(), machine->mem.io);
    power_on();
    play_square(1, 1792, 3);
    write(kNr50, c.nr50);
    const StereoSamples out = mix(2);
    EXPECT_EQ(loudest(out.left), c.left);
    EXPECT_EQ(loudest(out.right), c.right);
  }
}

TEST_F(SoundTest, AllFourChannelsAtFullVolumeAddUp) {
  power_on();
  play_square(1, 1792, 3);
  play_square(2, 1792, 3);
  for (int i = 0; i < 16; ++i) write(kWaveRam + i, 0xFF);
  write(kNr30, 0x80);
  write(kNr32, 0x20);
  write(kNr31, 0x00);
  write(kNr41, 0x00);
  write(kNr42, 0xF0);
  write(kNr43, 0x08);
  write(kNr44, 0x80);
  const StereoSamples out = mix(8);
  EXPECT_EQ(loudest(out.left), 4 * kLoudest);
}

TEST_F(SoundTest, SoundOffIsSilentAndFreezesTheChannels) {
  auto program = [this] {
    sound_reset(unit(), machine->mem.io);
    power_on();
    play_square(1, 1700, 1);
    write(kNr12, 0xF1);
    write(kNr14, 0x86);
  };
  program();
  const std::vector<int16_t> reference = mix(30).left;

  program();
  std::vector<int16_t> paused = mix(10).left;
  write(kNr52, 0x7F);
  EXPECT_EQ(machine->mem.io[kNr52], 0x7F) << "bits 0-6 read back as written";
  const uint32_t phase = unit().ch1.phase;
  EXPECT_TRUE(silent(mix(5)));
  EXPECT_EQ(unit().ch1.phase, phase);
  write(kNr52, 0x80);
  const std::vector<int16_t> rest = mix(20).left;
  paused.insert(paused.end(), rest.begin(), rest.end());
  EXPECT_EQ(paused, reference) << "the channels go on where they stood";
}

TEST(SoundSilence, MachineThatNeverLoadedARomIsSilent) {
  auto unit = std::make_unique<SoundUnit>();
  int16_t buffer[kMixFrames * 2];
  std::fill(std::begin(buffer), std::end(buffer), int16_t{123});
  sound_mix(*unit, buffer);
  EXPECT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [](int16_t s) { return s == 0; }));
}

TEST(SoundSilence, PowerOnValuesOfALoadedRomAreSilent) {
  TempDir dir;
  RomSpec spec;
  spec.code = {0x18, 0xFE};  // jr -2: wait for ever
  auto game_boy = game_boy_with_rom(dir, spec);
  const Machine* machine = &game_boy->machine;
  EXPECT_EQ(machine->mem.io[kNr52], 0xF1);
  EXPECT_EQ(machine->mem.io[kNr14], 0x3F) << "the power-on trigger bit reads 0";
  EXPECT_EQ(machine->mem.io[kNr44], 0xBF);
  int16_t buffer[kMixFrames * 2];
  for (int call = 0; call < 200; ++call) {
    sound_mix(game_boy->sound, buffer);
    ASSERT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [](int16_t s) { return s == 0; })) << "call " << call;
  }
}

// The console's start-up chime leaves channel 1 on with its envelope run
// down: the game starts in silence all the same.
TEST(SoundSilence, TheChimesFadedChannelIsSilentInTheHardwareProfile) {
  TempDir dir;
  RomSpec spec;
  spec.code = {0x18, 0xFE};
  auto game_boy = game_boy_with_rom(dir, spec, "test.gb", EmulationProfile::kHardware);
  EXPECT_EQ(game_boy->machine.mem.io[kNr52] & 0x01, 0x01) << "channel 1 plays";
  int16_t buffer[kMixFrames * 2];
  for (int call = 0; call < 200; ++call) {
    if (call % 4 == 0) run_frame(*game_boy, false);
    sound_mix(game_boy->sound, buffer);
    ASSERT_TRUE(std::all_of(std::begin(buffer), std::end(buffer), [](int16_t s) { return s == 0; })) << "call " << call;
  }
}

}  // namespace
}  // namespace vantor::test

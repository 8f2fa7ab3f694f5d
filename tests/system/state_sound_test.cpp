// A state restored into a console reaches its sound unit too: the unit takes
// up the restored registers, as the machine's hooks hand them over when the
// game writes them, so a loaded or rewound moment sounds as it did.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "core/bus/io.h"
#include "sound/sound.h"
#include "support/game_boy_fixture.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor::test {
namespace {

// Channel 2 at full volume on both sides, triggered.
void play_a_tone(Machine& m) {
  const std::pair<uint8_t, uint8_t> writes[] = {{kNr52, 0x80}, {kNr50, 0x77}, {kNr51, 0xFF}, {kNr22, 0xF0},
                                                {kNr21, 0x80}, {kNr23, 0x00}, {kNr24, 0x87}};
  for (auto [offset, value] : writes) io_write(m, offset, value);
}

TEST(StateSound, TheSoundUnitTakesUpTheRestoredRegisters) {
  for (const EmulationProfile profile : {EmulationProfile::kSpecified, EmulationProfile::kHardware}) {
    SCOPED_TRACE(profile == EmulationProfile::kHardware ? "hardware" : "specified");
    TempDir dir;
    std::unique_ptr<GameBoy> playing = game_boy_with_rom(dir, RomSpec{}, "playing.gb", profile);
    play_a_tone(playing->machine);
    const std::vector<uint8_t> state = state_encode(playing->machine);

    std::unique_ptr<GameBoy> silent = game_boy_with_rom(dir, RomSpec{}, "silent.gb", profile);
    ASSERT_EQ(state_restore(*silent, state), StateLoadResult::Loaded);
    const auto& io = playing->machine.mem.io;
    EXPECT_TRUE(
        std::equal(silent->sound.registers.begin(), silent->sound.registers.end(), io.begin() + kSoundFirstRegister));
    std::array<int16_t, 2 * kMixFrames> samples{};
    EXPECT_TRUE(sound_mix(silent->sound, samples.data())) << "the restored tone is not heard";
  }
}

}  // namespace
}  // namespace vantor::test

// A machine with only its sound unit in use, and helpers to program the
// channels and collect what sound_mix produces.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "sound/sound.h"
#include "system/game_boy.h"

namespace vantor::test {

struct StereoSamples {
  std::vector<int16_t> left;
  std::vector<int16_t> right;
};

class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override { sound_reset(unit(), machine->mem.io); }

  void write(uint8_t index, uint8_t value) { sound_write<SpecifiedRules>(unit(), machine->mem.io, index, value); }

  // Sound on, every channel to both sides, full volume on both.
  void power_on() {
    write(kNr52, 0x80);
    write(kNr51, 0xFF);
    write(kNr50, 0x77);
  }

  // Channel 1 (or 2) with the given duty, length t and control bits, volume 15,
  // no envelope, triggered at frequency value x.
  void play_square(int channel, uint16_t x, uint8_t duty = 2, uint8_t control = 0, uint8_t length = 0) {
    const uint8_t first = channel == 1 ? kNr11 : kNr21;
    write(first, static_cast<uint8_t>(duty << 6 | length));
    write(first + 1, 0xF0);
    write(first + 2, static_cast<uint8_t>(x));
    write(first + 3, static_cast<uint8_t>(0x80 | control | (x >> 8)));
  }

  StereoSamples mix(int calls) {
    StereoSamples out;
    int16_t buffer[kMixFrames * 2];
    for (int c = 0; c < calls; ++c) {
      sound_mix(unit(), buffer);
      for (int i = 0; i < kMixFrames; ++i) {
        out.left.push_back(buffer[2 * i]);
        out.right.push_back(buffer[2 * i + 1]);
      }
    }
    return out;
  }

  SoundUnit& unit() { return game_boy->sound; }

  std::unique_ptr<GameBoy> game_boy = std::make_unique<GameBoy>();
  Machine* machine = &game_boy->machine;
};

// Full scale of one channel (volume 15) after NR50 = 7: 7680 × 7 / 8.
inline constexpr int16_t kLoudest = 6720;

}  // namespace vantor::test

// The emulation thread programs the channels while the audio thread mixes.
// Run under ThreadSanitizer (-DVANTOR_TSAN=ON) this shows the sharing is safe.
#include <algorithm>
#include <atomic>
#include <thread>

#include "core/bus/io.h"
#include "sound/sound_fixture.h"

namespace vantor::test {
namespace {

TEST_F(SoundTest, EmulationAndAudioThreadsShareTheUnitSafely) {
  power_on();
  std::atomic<bool> done{false};
  std::atomic<int> out_of_range{0};
  std::atomic<int> mixes{0};
  std::thread audio([&] {
    int16_t buffer[kMixFrames * 2];
    while (!done.load()) {
      sound_mix(unit(), buffer);
      ++mixes;
      if (std::any_of(std::begin(buffer), std::end(buffer), [](int16_t s) { return s < 0 || s > 26880; })) {
        ++out_of_range;
      }
      std::this_thread::yield();  // a device asks only every 5.8 ms
    }
  });
  while (mixes.load() == 0) std::this_thread::yield();
  for (int round = 0; round < 500; ++round) {
    write(kNr10, 0x11);  // a sweep that keeps writing NR13/NR14 back
    play_square(1, static_cast<uint16_t>(round % 2048), round % 4, 0x40, round % 64);
    play_square(2, static_cast<uint16_t>(round * 7 % 2048));
    write(kNr31, static_cast<uint8_t>(round));
    write(kWaveRam + round % 16, static_cast<uint8_t>(round));
    write(kNr44, 0x80);
    write(kNr52, round % 10 == 0 ? 0x00 : 0x80);
    sound_sync_io(unit(), machine->mem.io);
    // The processor reads the page without the lock; the sweep changes only
    // the frequency bits, never the control bits the game wrote.
    EXPECT_EQ(io_read(*machine, kNr14) & 0xF8, 0x40);
    if (round % 100 == 99) {
      sound_reset(unit(), machine->mem.io);
      power_on();
    }
    std::this_thread::yield();
  }
  done = true;
  audio.join();
  EXPECT_EQ(out_of_range.load(), 0);
}

}  // namespace
}  // namespace vantor::test

#include "frontend/picture/video_snapshot_feed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

namespace vantor {
namespace {

TEST(VideoSnapshotFeed, TakesNothingWhileNoViewWantsIt) {
  VideoSnapshotFeed feed;
  auto game_boy = std::make_unique<GameBoy>();
  feed.FrameDone(*game_boy);
  EXPECT_EQ(feed.TakeNewest(), nullptr);
}

// The frame that ends first after the views took a snapshot is the next
// they get; later ones are not copied until they take it.
TEST(VideoSnapshotFeed, GivesEachSnapshotOnceAndCopiesAgainOnlyOnceItIsTaken) {
  VideoSnapshotFeed feed;
  feed.SetWanted(true);
  auto game_boy = std::make_unique<GameBoy>();
  for (const uint8_t value : {0x11, 0x22}) {
    game_boy->machine.mem.vram[0] = value;
    feed.FrameDone(*game_boy);
  }
  const VideoSnapshot* newest = feed.TakeNewest();
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->vram[0], 0x11) << "the frame after the last take";
  EXPECT_EQ(feed.TakeNewest(), nullptr) << "no frame ended since";

  game_boy->machine.mem.vram[0] = 0x33;
  feed.FrameDone(*game_boy);
  newest = feed.TakeNewest();
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->vram[0], 0x33);
}

// Frames end on one thread while the views take snapshots on another: each
// snapshot taken is whole (one frame's bytes, never parts of two) and none
// is older than one taken before it.
TEST(VideoSnapshotFeed, SnapshotsCrossThreadsWhole) {
  VideoSnapshotFeed feed;
  feed.SetWanted(true);
  auto game_boy = std::make_unique<GameBoy>();
  std::atomic<bool> done{false};
  std::thread emulation([&] {
    for (int frame = 1; frame <= 2000; ++frame) {
      game_boy->machine.mem.vram.front() = static_cast<uint8_t>(frame);
      game_boy->machine.mem.vram.back() = static_cast<uint8_t>(frame);
      game_boy->machine.mem.oam[0] = static_cast<uint8_t>(frame >> 8);
      feed.FrameDone(*game_boy);
    }
    done = true;
  });
  int last = 0;
  while (!done.load()) {
    if (const VideoSnapshot* snapshot = feed.TakeNewest()) {
      ASSERT_EQ(snapshot->vram.front(), snapshot->vram.back());
      const int frame = snapshot->oam[0] << 8 | snapshot->vram.front();
      ASSERT_GT(frame, last);
      last = frame;
    }
  }
  emulation.join();
}

}  // namespace
}  // namespace vantor

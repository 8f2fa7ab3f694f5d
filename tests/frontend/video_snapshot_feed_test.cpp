#include "frontend/picture/video_snapshot_feed.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "system/game_boy.h"

namespace vantor {
namespace {

TEST(VideoSnapshotFeed, TakesNothingWhileNoViewWantsIt) {
  VideoSnapshotFeed feed;
  Console console;
  feed.FrameDone(console);
  EXPECT_EQ(feed.TakeNewest(), nullptr);
}

// The frame that ends first after the views took a snapshot is the next
// they get; later ones are not copied until they take it.
TEST(VideoSnapshotFeed, GivesEachSnapshotOnceAndCopiesAgainOnlyOnceItIsTaken) {
  VideoSnapshotFeed feed;
  feed.SetWanted(true);
  Console console;
  Machine& machine = game_boy_of(console).machine;
  for (const uint8_t value : {0x11, 0x22}) {
    machine.mem.vram[0] = value;
    feed.FrameDone(console);
  }
  const VideoSnapshot* newest = feed.TakeNewest();
  ASSERT_NE(newest, nullptr);
  EXPECT_EQ(newest->vram[0], 0x11) << "the frame after the last take";
  EXPECT_EQ(feed.TakeNewest(), nullptr) << "no frame ended since";

  machine.mem.vram[0] = 0x33;
  feed.FrameDone(console);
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
  Console console;
  Machine& machine = game_boy_of(console).machine;
  std::atomic<bool> done{false};
  std::thread emulation([&] {
    for (int frame = 1; frame <= 2000; ++frame) {
      machine.mem.vram.front() = static_cast<uint8_t>(frame);
      machine.mem.vram.back() = static_cast<uint8_t>(frame);
      machine.mem.oam[0] = static_cast<uint8_t>(frame >> 8);
      feed.FrameDone(console);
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

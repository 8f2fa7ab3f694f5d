// Hands snapshots of video memory from the emulation thread to the video
// memory views, which draw them at their own pace. Three snapshots take
// turns: the emulation thread fills one, the views draw another, and a
// finished one waits between them, so that neither thread ever waits for the
// other longer than a pointer swap and nothing is allocated per frame. A
// snapshot is taken only once the views have taken the one before: a copy
// costs about a third of a busy frame's emulation, and the views ask for
// one a few times a second, not at every frame.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "system/console.h"
#include "video/video_snapshot.h"

namespace vantor {

class VideoSnapshotFeed {
 public:
  VideoSnapshotFeed();

  // User-interface thread: snapshots are taken only while a view wants them,
  // so that the game pays nothing for the views the rest of the time.
  void SetWanted(bool wanted) { m_wanted.store(wanted); }
  bool IsWanted() const { return m_wanted.load(); }

  // Emulation thread, under the emulation lock, after a drawn frame.
  void FrameDone(const Console& console);

  // User-interface thread: the snapshot of the first frame that ended after
  // the last call, or null when none has. Valid until the next call.
  const VideoSnapshot* TakeNewest();

 private:
  std::atomic<bool> m_wanted{false};
  std::mutex m_mutex;
  std::unique_ptr<VideoSnapshot> m_filling;
  std::unique_ptr<VideoSnapshot> m_ready;  // guarded by m_mutex
  std::unique_ptr<VideoSnapshot> m_shown;
  bool m_fresh = false;  // guarded by m_mutex: m_ready is newer than m_shown
};

}  // namespace vantor

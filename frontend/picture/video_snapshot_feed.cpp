#include "frontend/picture/video_snapshot_feed.h"

#include <utility>

namespace vantor {

VideoSnapshotFeed::VideoSnapshotFeed()
    : m_filling(std::make_unique<VideoSnapshot>()),
      m_ready(std::make_unique<VideoSnapshot>()),
      m_shown(std::make_unique<VideoSnapshot>()) {}

void VideoSnapshotFeed::FrameDone(const Console& console) {
  if (!m_wanted.load()) return;
  {
    std::lock_guard lock(m_mutex);
    if (m_fresh) return;
  }
  console.take_video_snapshot(*m_filling);
  std::lock_guard lock(m_mutex);
  std::swap(m_filling, m_ready);
  m_fresh = true;
}

const VideoSnapshot* VideoSnapshotFeed::TakeNewest() {
  std::lock_guard lock(m_mutex);
  if (!m_fresh) return nullptr;
  std::swap(m_ready, m_shown);
  m_fresh = false;
  return m_shown.get();
}

}  // namespace vantor

#include "persist/save_moment.h"

#include <algorithm>

namespace vantor {

void SaveMoment::frame_done(uint32_t writes, bool ram_enabled) {
  ram_enabled_ = ram_enabled;
  // Counted up to the longest wait only, so that they never wrap.
  if (unsaved_) frames_unsaved_ = std::min(frames_unsaved_ + 1, kLongestWaitFrames);
  if (writes == writes_) {
    frames_quiet_ = std::min(frames_quiet_ + 1, kOpenQuietFrames);
    return;
  }
  writes_ = writes;
  frames_quiet_ = 0;
  if (!unsaved_) frames_unsaved_ = 1;
  unsaved_ = true;
}

bool SaveMoment::quiet() const { return frames_quiet_ >= (ram_enabled_ ? kOpenQuietFrames : kClosedQuietFrames); }

void SaveMoment::saved() {
  unsaved_ = false;
  frames_unsaved_ = 0;
}

}  // namespace vantor

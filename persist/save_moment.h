// When the cartridge RAM holds one whole save of the game, so that a battery
// file written from it is a save the game itself would accept: what the game
// did to its RAM, frame by frame.
//
// Games save by switching the RAM on, writing the save (often in parts, a
// bank or a block at a time, some switching the RAM off after each part) and
// switching it off. The RAM read in the middle of that holds parts of two
// saves, which the game may reject as damaged or, worse, take for real.
#pragma once

#include <cstdint>

namespace vantor {

class SaveMoment {
 public:
  // The RAM switched off with no write for this many frames: a routine that
  // saves in parts switches it on again for the next part within a frame or
  // two (it waits for the screen or a sound in between, at most), so a tenth
  // of a second without it is the end of the save.
  static constexpr int32_t kClosedQuietFrames = 6;
  // The RAM left on is quiet only after this many frames without a write: a
  // game that leaves it on may be pausing inside its save routine, so the
  // wait is longer, yet still shorter than any player takes to save and quit.
  static constexpr int32_t kOpenQuietFrames = 60;
  // Some games never stop writing (they keep variables in the RAM): after
  // this many frames of unsaved writes without a quiet moment, the RAM is
  // written as it stands, so that no more than this much progress is ever
  // at stake.
  static constexpr int32_t kLongestWaitSeconds = 5;
  static constexpr int32_t kLongestWaitFrames = kLongestWaitSeconds * 60;

  // After each frame, with the machine's count of RAM writes and whether its
  // RAM is switched on. The count is the machine's own, which only ever
  // counts up from 0: a moment follows one machine from its start.
  void frame_done(uint32_t writes, bool ram_enabled);

  // The RAM was written since its last save.
  bool unsaved() const { return unsaved_; }
  // The RAM holds a whole save: the game is not in the middle of writing it.
  bool quiet() const;
  // Unsaved for kLongestWaitFrames without a quiet moment.
  bool overdue() const { return unsaved_ && frames_unsaved_ >= kLongestWaitFrames; }

  // The RAM as it stands went to the battery file (or is on its way).
  void saved();
  // Writing it failed: it is unsaved again, as quiet as it was.
  void save_failed() { unsaved_ = true; }

 private:
  uint32_t writes_ = 0;
  bool ram_enabled_ = false;
  bool unsaved_ = false;
  int32_t frames_quiet_ = 0;    // frames ended without a write since the last one
  int32_t frames_unsaved_ = 0;  // frames ended since the first unsaved write
};

}  // namespace vantor

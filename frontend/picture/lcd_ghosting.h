// The DMG's LCD is slow: a pixel takes about a frame to change, so what was
// shown a frame ago still shows through. Some games count on it and show a
// sprite only every other frame, which then looks half bright rather than
// flickering. The window's picture copies that here, after the emulation
// has drawn its frame: the console's own picture stays as the game drew it.
#pragma once

#include "video/frame_rgb.h"

namespace vantor {

class LcdGhosting {
 public:
  // Turns the frame just drawn into the picture the slow LCD shows: each
  // byte halfway between it and the frame drawn before. frame and shown may
  // be the same picture. The first frame after Reset shows as it is.
  void Blend(const PictureRgb& frame, PictureRgb& shown);
  // Forgets the frame before: the next one starts a new picture (a game
  // opened, ghosting switched on).
  void Reset() { m_hasPrevious = false; }

 private:
  PictureRgb m_previous{};
  bool m_hasPrevious = false;
};

}  // namespace vantor

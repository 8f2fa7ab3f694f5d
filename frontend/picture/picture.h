// The window's picture: the 160 x 144 visible pixels of the last drawn frame,
// written by the emulation thread and read by the user-interface thread. A
// short lock keeps a reader from seeing parts of two frames.
#pragma once

#include <cstdint>
#include <mutex>

#include "video/frame_rgb.h"

namespace vantor {

// A pixel of red, green and blue bytes as one opaque 0xFFRRGGBB word.
inline uint32_t OpaqueWord(const uint8_t* rgb) {
  constexpr uint32_t kOpaque = 0xFF000000;
  return kOpaque | uint32_t{rgb[0]} << 16 | uint32_t{rgb[1]} << 8 | rgb[2];
}

class Picture {
 public:
  // Keeps the console's picture. False when it is the same as before: a
  // screen standing still then needs no repaint at all. Emulation thread.
  bool Store(const PictureRgb& picture);

  // Pixel (x, y) as stored, opaque: 0xFFRRGGBB.
  uint32_t Pixel(int x, int y) const;

  // Red, green and blue bytes of every pixel, rows from the top, as the
  // toolkit's images hold them. All black until the first Store.
  void CopyRgb(PictureRgb& rgb) const;

 private:
  mutable std::mutex m_mutex;
  PictureRgb m_rgb{};
};

// What the emulation thread calls after each drawn frame, with the emulation
// lock held (so the machine cannot be reset under the copy).
class FrameDisplay {
 public:
  virtual ~FrameDisplay() = default;
  virtual void ShowFrame(const PictureRgb& picture) = 0;
};

}  // namespace vantor

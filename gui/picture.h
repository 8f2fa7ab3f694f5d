// The window's picture: the 160 x 144 visible pixels of the last drawn frame,
// written by the emulation thread and read by the paint handler. A short lock
// keeps a paint from showing parts of two frames.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "gui/size_snap.h"

namespace vantor {

inline constexpr int kPicturePixels = kPictureWidth * kPictureHeight;

class Picture {
 public:
  // Copies columns 8-167 of the 144 rows of a frame_buffer, with the alpha
  // bits set.
  void Store(const uint32_t* frame_buffer);

  // Pixel (x, y) as stored: 0xAARRGGBB.
  uint32_t Pixel(int x, int y) const;

  // Red, green and blue bytes of every pixel, rows from the top, as the
  // toolkit's images hold them. All black until the first Store.
  void CopyRgb(std::array<uint8_t, kPicturePixels * 3>& rgb) const;

 private:
  mutable std::mutex m_mutex;
  std::array<uint32_t, kPicturePixels> m_pixels{};
};

// What the emulation thread calls after each drawn frame, with the emulation
// lock held (so the machine cannot be reset under the copy).
class FrameDisplay {
 public:
  virtual ~FrameDisplay() = default;
  virtual void ShowFrame(const uint32_t* frame_buffer) = 0;
};

}  // namespace vantor

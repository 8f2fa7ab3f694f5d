// The window's picture: the 160 x 144 visible pixels of the last drawn frame,
// written by the emulation thread and read by the paint handler. A short lock
// keeps a paint from showing parts of two frames.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "video/frame_rgb.h"

namespace vantor {

class Picture {
 public:
  // Keeps columns 8-167 of the 144 rows of a frame_buffer, converted once
  // here rather than at every paint.
  void Store(const uint32_t* frame_buffer);

  // Pixel (x, y) as stored, opaque: 0xFFRRGGBB.
  uint32_t Pixel(int x, int y) const;

  // Red, green and blue bytes of every pixel, rows from the top, as the
  // toolkit's images hold them. All black until the first Store.
  void CopyRgb(PictureRgb& rgb) const;

  // Counts the pictures stored, so that a painter can tell a new one from
  // the one it last drew.
  uint64_t Generation() const { return m_generation.load(std::memory_order_acquire); }

 private:
  mutable std::mutex m_mutex;
  PictureRgb m_rgb{};
  std::atomic<uint64_t> m_generation{0};
};

// What the emulation thread calls after each drawn frame, with the emulation
// lock held (so the machine cannot be reset under the copy).
class FrameDisplay {
 public:
  virtual ~FrameDisplay() = default;
  virtual void ShowFrame(const uint32_t* frame_buffer) = 0;
};

}  // namespace vantor

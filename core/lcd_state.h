// The LCD controller's progress through the frame, and the picture it draws.
#pragma once

#include <cstdint>
#include <memory>

namespace vantor {

inline constexpr int kFrameWidth = 256;   // pixels per frame_buffer row
inline constexpr int kFrameHeight = 144;  // rows of frame_buffer
inline constexpr int kScreenWidth = 160;  // visible columns of each row
inline constexpr int kScreenHeight = kFrameHeight;
inline constexpr int kScreenLeft = 8;     // column of screen pixel x = 0

struct LcdState {
  int32_t frame_done = 0;
  int32_t lcd_counter = 0;
  uint8_t window_line = 0;
  std::unique_ptr<uint32_t[]> frame_buffer;  // kFrameHeight rows of kFrameWidth pixels
};

}  // namespace vantor

// The visible picture of a frame buffer as red, green and blue bytes: what
// screenshots are encoded from and what the window paints.
#pragma once

#include <array>
#include <cstdint>

#include "core/lcd/lcd_state.h"

namespace vantor {

inline constexpr int kScreenPixels = kScreenWidth * kScreenHeight;
using PictureRgb = std::array<uint8_t, kScreenPixels * 3>;

// Columns 8-167 of the 144 rows of frame_buffer, rows from the top.
void frame_to_rgb(const uint32_t* frame_buffer, PictureRgb& rgb);

}  // namespace vantor

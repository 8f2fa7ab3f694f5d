// vantor-cli --map: the last frame at four times its size with the 8 x 8
// tile grid and each cell's tile number, as a script names it.
#pragma once

#include <cstdint>

#include "video/rgb_canvas.h"
#include "video/video_snapshot.h"

namespace vantor {

inline constexpr int kMapScale = 4;
inline constexpr int kMapCellSize = 8 * kMapScale;
inline constexpr uint32_t kMapGrid = 0x404040;
inline constexpr uint32_t kMapLabel = 0xFFFFFF;
inline constexpr uint32_t kMapLabelBackground = 0x000000;

// Cells show the background or window tile that covers most of them; a
// cell where neither is drawn has no number.
RgbCanvas draw_screen_map(const VideoSnapshot& snapshot);

}  // namespace vantor

// vantor-cli --scene-sheet: one picture of each scene the finder found, at
// its sample frame, captioned with its number, frames and checksums, so that
// an author sees the scenes at a glance.
#pragma once

#include <map>

#include "tools/scene_finder.h"
#include "video/frame_rgb.h"
#include "video/rgb_canvas.h"

namespace vantor::cli {

inline constexpr int kSheetScenesPerRow = 4;
inline constexpr uint32_t kSceneSheetBackground = 0x303030;
inline constexpr uint32_t kSceneSheetCaption = 0xF0F0F0;

// pictures holds the picture of each scene's sample frame. A run without
// scenes gives a sheet that says so.
RgbCanvas draw_scene_sheet(const SceneLog& log, const SceneAnalysis& analysis,
                           const std::map<long, PictureRgb>& pictures);

// Where scene `index` (from 0) has its picture's top left pixel.
struct SheetCorner {
  int x;
  int y;
};
SheetCorner scene_sheet_corner(int index);

}  // namespace vantor::cli

// The small picture kept beside each save state (game.st3.png beside
// game.st3), so that the Slot menu can show what a slot holds. The state
// file itself keeps its fixed format.
#pragma once

#include <string>

#include "platform/file_io.h"
#include "video/frame_rgb.h"

namespace vantor {

inline constexpr int kThumbnailWidth = kScreenWidth / 2;
inline constexpr int kThumbnailHeight = kScreenHeight / 2;

// The thumbnail's name: the state file's with ".png" after it.
std::string ThumbnailPath(const std::string& state_path);

// The picture as shown, at half its size (each pixel the mean of four),
// written as a PNG beside the state at state_path, replacing the one before
// atomically.
WriteResult SaveThumbnail(const PictureRgb& shown, const std::string& state_path);

}  // namespace vantor

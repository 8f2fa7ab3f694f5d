// Screenshots of the window's picture, saved beside the ROM as
// <ROM's name without its extension>-<n>.png with the first number not taken
// yet, so that a series of them sorts by the order they were taken and
// none is ever replaced.
#pragma once

#include <string>

#include "frontend/files/numbered_file.h"
#include "video/frame_rgb.h"

namespace vantor {

using ScreenshotResult = NumberedFileResult;

// The name of screenshot number (from 1) of the game at rom_path.
std::string ScreenshotPath(const std::string& rom_path, int number);

// Writes the 160 x 144 picture under the first free number. rom_path empty:
// no game, nothing written.
ScreenshotResult SaveScreenshot(const PictureRgb& rgb, const std::string& rom_path);

}  // namespace vantor

// Saving the visible picture of the frame buffer as a PNG file.
#pragma once

#include <string>

#include "video/frame_rgb.h"
#include "video/png_file.h"

namespace vantor {

struct Machine;

// Writes the 160 x 144 picture (frame_buffer columns 8-167) as an 8-bit RGB
// PNG, replacing any file at png_path. On failure returns false with a
// readable reason in `error`, and leaves no partial file behind.
bool write_screenshot(const Machine& machine, const std::string& png_path, std::string& error);

// Writes the picture as an 8-bit RGB PNG in a file that must not exist yet:
// Exists, with nothing written, when something already has that name. On
// Failed, `error` says why and no partial file is left behind.
NewPngResult write_new_png(const PictureRgb& rgb, const std::string& png_path, std::string& error);

}  // namespace vantor

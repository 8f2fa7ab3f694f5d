// Saving the visible picture of the frame buffer as a PNG file.
#pragma once

#include <string>

namespace vantor {

struct Machine;

// Writes the 160 x 144 picture (frame_buffer columns 8-167) as an 8-bit RGB
// PNG. On failure returns false with a readable reason in `error`, and leaves
// no partial file behind.
bool write_screenshot(const Machine& machine, const std::string& png_path, std::string& error);

}  // namespace vantor

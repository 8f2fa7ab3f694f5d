#include "video/screenshot.h"

#include <memory>

#include "core/machine.h"
#include "video/frame_rgb.h"
#include "video/png_file.h"

namespace vantor {

bool write_screenshot(const Machine& machine, const std::string& png_path, std::string& error) {
  if (!machine.frame_buffer) {
    error = "no picture to save: nothing has been drawn yet";
    return false;
  }
  const auto rgb = std::make_unique<PictureRgb>();
  frame_to_rgb(machine.frame_buffer.get(), *rgb);
  return write_rgb_png(rgb->data(), kScreenWidth, kScreenHeight, png_path, error);
}

}  // namespace vantor

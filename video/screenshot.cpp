#include "video/screenshot.h"

#include <memory>

#include "core/machine.h"

namespace vantor {

bool write_screenshot(const Machine& machine, const std::string& png_path, std::string& error) {
  if (!machine.unsaved.frame_buffer) {
    error = "no picture to save: nothing has been drawn yet";
    return false;
  }
  const auto rgb = std::make_unique<PictureRgb>();
  frame_to_rgb(machine.unsaved.frame_buffer.get(), *rgb);
  return write_rgb_png(rgb->data(), kScreenWidth, kScreenHeight, png_path, error);
}

NewPngResult write_new_png(const PictureRgb& rgb, const std::string& png_path, std::string& error) {
  return write_new_rgb_png(rgb.data(), kScreenWidth, kScreenHeight, png_path, error);
}

}  // namespace vantor

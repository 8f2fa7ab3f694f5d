#include "video/screenshot.h"

#include "core/machine.h"
#include "video/png_file.h"

namespace vantor {

bool write_screenshot(const Machine& machine, const std::string& png_path, std::string& error) {
  if (!machine.frame_buffer) {
    error = "no picture to save: nothing has been drawn yet";
    return false;
  }
  const PixelRows picture{machine.frame_buffer.get() + kScreenLeft, kScreenWidth, kFrameHeight, kFrameWidth};
  return write_png(picture, png_path, error);
}

}  // namespace vantor

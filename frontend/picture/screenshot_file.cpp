#include "frontend/picture/screenshot_file.h"

#include "video/screenshot.h"

namespace vantor {

namespace {

constexpr char kScreenshotExtension[] = ".png";

NewFileResult WritePng(const PictureRgb& rgb, const std::string& path, std::string& error) {
  switch (write_new_png(rgb, path, error)) {
    case NewPngResult::Written: return NewFileResult::Written;
    case NewPngResult::Exists: return NewFileResult::Exists;
    case NewPngResult::Failed: break;
  }
  return NewFileResult::Failed;
}

}  // namespace

std::string ScreenshotPath(const std::string& rom_path, int number) {
  return NumberedPath(rom_path, number, kScreenshotExtension);
}

ScreenshotResult SaveScreenshot(const PictureRgb& rgb, const std::string& rom_path) {
  return SaveNumbered(
      rom_path, kScreenshotExtension,
      [&rgb](const std::string& path, std::string& error) { return WritePng(rgb, path, error); }, "screenshot");
}

}  // namespace vantor

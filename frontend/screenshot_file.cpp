#include "frontend/screenshot_file.h"

#include <filesystem>

#include "video/screenshot.h"

namespace vantor {

namespace {

// Far more than anyone takes of one game; it only bounds the search.
constexpr int kMaxScreenshotNumber = 99999;

ScreenshotResult Failure(std::string error) {
  ScreenshotResult result;
  result.error = std::move(error);
  return result;
}

}  // namespace

std::string ScreenshotPath(const std::string& rom_path, int number) {
  std::filesystem::path path(rom_path);
  const std::string name = path.stem().string() + "-" + std::to_string(number) + ".png";
  return path.replace_filename(name).string();
}

ScreenshotResult SaveScreenshot(const PictureRgb& rgb, const std::string& rom_path) {
  if (rom_path.empty()) return Failure("no game is loaded");
  for (int number = 1; number <= kMaxScreenshotNumber; ++number) {
    ScreenshotResult result;
    result.path = ScreenshotPath(rom_path, number);
    switch (write_new_png(rgb, result.path, result.error)) {
      case NewPngResult::Written:
        result.saved = true;
        return result;
      case NewPngResult::Failed:
        return Failure(result.error);
      case NewPngResult::Exists:
        break;
    }
  }
  return Failure("every screenshot number up to " + std::to_string(kMaxScreenshotNumber) + " is taken");
}

}  // namespace vantor

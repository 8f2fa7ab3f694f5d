#include "tools/scene_sheet.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tools/scene_report.h"

namespace vantor::cli {

namespace {

constexpr int kMargin = 8;
constexpr int kCaptionLines = 4;
constexpr int kLineHeight = kDigitRows + 3;
constexpr int kCellWidth = kScreenWidth + kMargin;
constexpr int kCellHeight = kScreenHeight + kCaptionLines * kLineHeight + kMargin;
// The caption's glyphs are 4 pixels wide with their gap.
constexpr size_t kCaptionCharacters = kScreenWidth / 4;

std::string fitted(std::string text) {
  if (text.size() > kCaptionCharacters) text = text.substr(0, kCaptionCharacters - 3) + "...";
  return text;
}

std::vector<std::string> caption_of(const SceneLog& log, const Scene& scene, int index) {
  std::string checksum = "checksum none";
  if (log.script_active) {
    checksum = "checksum " + checksum_text(scene.checksums.front());
    if (scene.checksums.size() > 1) checksum += " +" + std::to_string(scene.checksums.size() - 1);
  }
  return {"scene " + std::to_string(index + 1), fitted("frames " + frames_text(scene)), checksum,
          "proposed " + checksum_text(scene.proposed)};
}

void draw_picture(RgbCanvas& sheet, const PictureRgb& picture, SheetCorner corner) {
  for (int y = 0; y < kScreenHeight; ++y) {
    for (int x = 0; x < kScreenWidth; ++x) {
      const uint8_t* pixel = picture.data() + (y * kScreenWidth + x) * kRgbBytesPerPixel;
      sheet.fill(corner.x + x, corner.y + y, 1, 1, static_cast<uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]));
    }
  }
}

}  // namespace

SheetCorner scene_sheet_corner(int index) {
  return {kMargin + index % kSheetScenesPerRow * kCellWidth, kMargin + index / kSheetScenesPerRow * kCellHeight};
}

RgbCanvas draw_scene_sheet(const SceneLog& log, const SceneAnalysis& analysis,
                           const std::map<long, PictureRgb>& pictures) {
  const int count = static_cast<int>(analysis.scenes.size());
  if (count == 0) {
    RgbCanvas sheet(kCellWidth + kMargin, kMargin * 2 + kLineHeight, kSceneSheetBackground);
    draw_text(sheet, kMargin, kMargin, "no scenes", 1, kSceneSheetCaption);
    return sheet;
  }
  const int columns = std::min(count, kSheetScenesPerRow);
  const int rows = (count + kSheetScenesPerRow - 1) / kSheetScenesPerRow;
  RgbCanvas sheet(kMargin + columns * kCellWidth, kMargin + rows * kCellHeight, kSceneSheetBackground);
  for (int index = 0; index < count; ++index) {
    const Scene& scene = analysis.scenes[index];
    const SheetCorner corner = scene_sheet_corner(index);
    draw_picture(sheet, pictures.at(scene.sample_frame), corner);
    int y = corner.y + kScreenHeight + 3;
    for (const std::string& line : caption_of(log, scene, index)) {
      draw_text(sheet, corner.x, y, line, 1, kSceneSheetCaption);
      y += kLineHeight;
    }
  }
  return sheet;
}

}  // namespace vantor::cli

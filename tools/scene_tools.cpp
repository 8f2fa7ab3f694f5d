#include "tools/scene_tools.h"

#include <set>

#include "platform/file_io.h"
#include "platform/printable_text.h"
#include "tools/draft_script.h"
#include "tools/scene_finder.h"
#include "tools/scene_report.h"
#include "tools/scene_sheet.h"
#include "video/png_file.h"

namespace vantor::cli {

namespace {

bool write_png(const PictureRgb& picture, const std::string& path, std::string& error) {
  return write_rgb_png(picture.data(), kScreenWidth, kScreenHeight, path, error);
}

// "300 frames, pad input from tour.input", with the profile and the state
// it started from when not the usual ones. Outside text is made printable:
// a newline in it would end the comment.
std::string run_description(const Options& options) {
  std::string text = std::to_string(options.frames) + " frames";
  if (options.hardware) text += ", hardware profile";
  if (options.load_state) text += ", from save state " + std::to_string(*options.load_state);
  if (!options.input.empty()) text += ", pad input from " + file_name_of(options.input);
  if (options.input_text) text += ", pad input \"" + *options.input_text + "\"";
  for (const std::string& cheat : options.cheats) text += ", cheat " + cheat;
  return printable_text(text);
}

bool write_sheet(const SceneLog& log, const SceneAnalysis& analysis, const std::map<long, PictureRgb>& pictures,
                 const std::string& path, std::string& error) {
  const RgbCanvas sheet = draw_scene_sheet(log, analysis, pictures);
  return write_rgb_png(sheet.rgb.data(), sheet.width, sheet.height, path, error);
}

bool write_expectations(const Options& options, const RunPlan& plan, const SceneAnalysis& analysis,
                        const std::map<long, PictureRgb>& pictures, std::string& error) {
  Expectations expectations;
  expectations.run = plan;
  for (size_t index = 0; index < analysis.scenes.size(); ++index) {
    const long frame = analysis.scenes[index].sample_frame;
    auto picture = std::make_unique<PictureRgb>(pictures.at(frame));
    const uint32_t crc = picture_crc(*picture);
    expectations.scenes.push_back({static_cast<int>(index + 1), frame, crc, std::move(picture)});
  }
  const std::string text = expectations_text(expectations, file_name_of(options.rom));
  const WriteResult written =
      write_file_atomically(options.expect_record, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
  if (!written) error = "cannot write " + options.expect_record + ": " + written.reason();
  return static_cast<bool>(written);
}

}  // namespace

bool write_scene_outputs(const Options& options, const RunPlan& plan, const SceneLog& log, std::FILE* out,
                         std::string& error) {
  const std::unique_ptr<SceneAnalysis> analysis = find_scenes(log);
  if (options.scene_report) std::fputs(scene_report_text(log, *analysis).c_str(), out);
  if (!options.draft_script.empty() &&
      !write_new_text_file(
          options.draft_script,
          draft_script_text(log, *analysis, printable_text(file_name_of(options.rom)), run_description(options)),
          error)) {
    return false;
  }
  if (options.scene_sheet.empty() && options.expect_record.empty()) return true;
  std::set<long> frames;
  for (const Scene& scene : analysis->scenes) frames.insert(scene.sample_frame);
  std::map<long, PictureRgb> pictures;
  if (!replay_pictures(plan, frames, pictures, error)) return false;
  if (!options.scene_sheet.empty() && !write_sheet(log, *analysis, pictures, options.scene_sheet, error)) return false;
  return options.expect_record.empty() || write_expectations(options, plan, *analysis, pictures, error);
}

void ExpectationCheck::after_frame(long frame, const Console& console) {
  for (const SceneExpectation& scene : expectations_.scenes) {
    if (scene.frame != frame || pictures_.count(frame) != 0) continue;
    auto picture = std::make_unique<PictureRgb>();
    console.picture(*picture);
    pictures_.emplace(frame, std::move(picture));
  }
}

int ExpectationCheck::finish(std::FILE* out, std::string& error) const {
  int changed = 0;
  for (const SceneExpectation& scene : expectations_.scenes) {
    const auto now = pictures_.find(scene.frame);
    if (now != pictures_.end() && picture_crc(*now->second) == scene.crc) continue;
    ++changed;
    const std::string before = changed_picture_path(path_, scene.scene, "before");
    const std::string after = changed_picture_path(path_, scene.scene, "after");
    if (!write_png(*scene.picture, before, error)) return -1;
    if (now == pictures_.end()) {
      std::fprintf(out, "scene %d (frame %ld): not reached, the run ended before it; was %s\n", scene.scene,
                   scene.frame, printable_text(before).c_str());
      continue;
    }
    if (!write_png(*now->second, after, error)) return -1;
    std::fprintf(out, "scene %d (frame %ld): colours changed, see %s and %s\n", scene.scene, scene.frame,
                 printable_text(before).c_str(), printable_text(after).c_str());
  }
  return changed;
}

}  // namespace vantor::cli

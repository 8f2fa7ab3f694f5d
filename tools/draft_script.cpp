#include "tools/draft_script.h"

#include <cmath>
#include <map>
#include <vector>

#include "platform/file_io.h"
#include "tools/scene_report.h"

namespace vantor::cli {

namespace {

// Each scene gets its own hue, the golden angle on from the last one's, so
// that neighbouring scenes never look alike.
constexpr double kHueStep = 137.508;
constexpr double kSpriteHueTurn = 180.0;

// Shades 0-3 from light to dark: saturation and value of each.
struct Shade {
  double saturation;
  double value;
};
constexpr Shade kBackgroundShades[] = {{0.10, 0.97}, {0.35, 0.78}, {0.55, 0.52}, {0.60, 0.22}};
constexpr Shade kSpriteShades[] = {{0.15, 1.00}, {0.60, 0.95}, {0.80, 0.70}, {0.85, 0.30}};

// Palettes 1-254 by pairs, one pair per scene; a script with more scenes
// than that starts again from 1.
constexpr int kPalettePairs = 127;

std::string rgb_text(double hue, const Shade& shade) {
  // HSV to RGB: the hue's sector, and where in it.
  const double h = std::fmod(hue, 360.0) / 60.0;
  const double chroma = shade.value * shade.saturation;
  const double rise = chroma * (1 - std::fabs(std::fmod(h, 2.0) - 1));
  const int sector = static_cast<int>(h);
  const double parts[6][3] = {{chroma, rise, 0}, {rise, chroma, 0}, {0, chroma, rise},
                              {0, rise, chroma}, {rise, 0, chroma}, {chroma, 0, rise}};
  const double floor = shade.value - chroma;
  auto component = [&](int index) { return std::to_string(std::lround((parts[sector][index] + floor) * 255)); };
  return "rgb(" + component(0) + ", " + component(1) + ", " + component(2) + ")";
}

std::string palette_line(int palette, double hue, const Shade (&shades)[4]) {
  std::string line = "  setpalette " + std::to_string(palette);
  for (const Shade& shade : shades) line += ", " + rgb_text(hue, shade);
  return line + "\n";
}

// Lines of the command giving the runs of tiles the palette.
std::string rule_lines(const char* command, const TileSet& tiles, int palette) {
  std::string lines;
  for (int first = 0; first < kTileCount; ++first) {
    if (!tiles.test(first)) continue;
    int last = first;
    while (last + 1 < kTileCount && tiles.test(last + 1)) ++last;
    lines += std::string("  ") + command + " " + std::to_string(first) +
             (last > first ? ", " + std::to_string(last) : "") + ", " + std::to_string(palette) + "\n";
    first = last;
  }
  return lines;
}

std::string init_text(const SceneAnalysis& analysis) {
  std::string text = "init:\n";
  for (const std::string& line : separation_lines(analysis.separation)) text += "  " + line + "\n";
  if (analysis.scenes.empty()) {
    text += "  # The run showed no scene: run it longer, or press the buttons that lead to one (--input).\n";
  }
  return text + "  end\n";
}

// One section for the scenes of one checksum: scenes the selection cannot
// tell apart share it.
std::string section_text(const SceneLog& log, const SceneAnalysis& analysis, const std::vector<int>& scenes,
                         int number) {
  std::string text = "\n";
  LayerTiles shown;
  for (const int index : scenes) {
    const Scene& scene = analysis.scenes[index];
    text += "# Scene " + std::to_string(index + 1) + ": frames " + frames_text(scene) + "\n";
    shown |= scene_tiles_shown(log, scene);
  }
  text += "# " + layer_tiles_text(shown) + "\n";
  const uint32_t checksum = analysis.scenes[scenes.front()].proposed;
  const int background = number % kPalettePairs * 2 + 1;
  const int sprites = background + 1;
  const double hue = number * kHueStep;
  text += "[" + checksum_text(checksum) + "]:\n";
  text += "  # Background and window, then sprites; edit the colours and save.\n";
  text += palette_line(background, hue, kBackgroundShades);
  text += palette_line(sprites, hue + kSpriteHueTurn, kSpriteShades);
  // A sprite rule wins in sprites only, so a tile drawn in a map and as a
  // sprite gets both palettes.
  text += rule_lines("addtilerule", shown.background | shown.window, background);
  text += rule_lines("addspriterule", shown.sprites, sprites);
  return text + "  end\n";
}

}  // namespace

std::string draft_script_text(const SceneLog& log, const SceneAnalysis& analysis, const std::string& rom_name,
                              const std::string& run) {
  std::string text = "# Drafted by vantor-cli --draft-script from a run of " + rom_name + ":\n# " + run +
                     ".\n"
                     "# One section for each scene the run showed, labelled with its checksum under\n"
                     "# the selection in init. Each section defines its own palettes, so that saving\n"
                     "# the script while the game runs recolours the scene at once.\n";
  text += init_text(analysis);
  std::map<uint32_t, std::vector<int>> scenes_of;
  std::vector<uint32_t> order;
  for (size_t index = 0; index < analysis.scenes.size(); ++index) {
    const uint32_t checksum = analysis.scenes[index].proposed;
    if (scenes_of[checksum].empty()) order.push_back(checksum);
    scenes_of[checksum].push_back(static_cast<int>(index));
  }
  for (size_t number = 0; number < order.size(); ++number) {
    text += section_text(log, analysis, scenes_of[order[number]], static_cast<int>(number));
  }
  return text;
}

bool write_new_text_file(const std::string& path, const std::string& text, std::string& error) {
  switch (write_new_file(path, text, error)) {
    case NewFileResult::Written: return true;
    case NewFileResult::Exists: error = path + " exists already; it is left as it is"; return false;
    case NewFileResult::Failed: break;
  }
  return false;
}

}  // namespace vantor::cli

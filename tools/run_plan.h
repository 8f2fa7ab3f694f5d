// What makes a run of vantor-cli happen again the same way: the ROM, the
// rules it runs by, the state it starts from, the pad input and how long it
// runs. The scene finder runs a run twice, the second time for the pictures
// of the frames the first one chose.
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/profile.h"
#include "tools/input_script.h"
#include "video/frame_rgb.h"

namespace vantor::cli {

struct RunPlan {
  std::string rom;
  EmulationProfile profile = EmulationProfile::kSpecified;
  std::optional<int> load_state;
  std::vector<InputChange> input;
  long frames = 0;
  std::vector<std::string> cheats;  // the codes as written, each one parse_cheat takes
  std::string palette;              // the palette preset's name, "" for the default
};

// Runs the plan again on a console of its own, in the plan's palette, which reports nothing and
// writes no file, as far as the last frame listed, and keeps the picture of
// each frame listed. False, with the reason, when the ROM, a cheat or the
// state cannot be used.
bool replay_pictures(const RunPlan& plan, const std::set<long>& frames, std::map<long, PictureRgb>& pictures,
                     std::string& error);

}  // namespace vantor::cli

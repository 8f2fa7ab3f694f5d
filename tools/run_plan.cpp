#include "tools/run_plan.h"

#include <memory>

#include "system/console.h"
#include "system/palette_presets.h"

namespace vantor::cli {

bool replay_pictures(const RunPlan& plan, const std::set<long>& frames, std::map<long, PictureRgb>& pictures,
                     std::string& error) {
  auto console = std::make_unique<Console>();
  if (!plan.palette.empty()) {
    const std::optional<PalettePreset> preset = find_palette_preset(plan.palette);
    if (!preset) {
      error = "unknown palette " + plan.palette;
      return false;
    }
    console->set_palette(preset->colours);
  }
  const RomLoad loaded = console->load_rom(plan.rom, plan.profile);
  if (!loaded) {
    error = "cannot load ROM " + plan.rom + " again: " + loaded.problem;
    return false;
  }
  std::vector<CheatCode> cheats;
  for (const std::string& text : plan.cheats) {
    const CheatParse parsed = parse_cheat(text);
    if (!parsed) {
      error = "cheat " + text + " refused: " + parsed.problem;
      return false;
    }
    cheats.push_back(*parsed.code);
  }
  console->set_cheats(cheats);
  if (plan.load_state) {
    const StateLoadOutcome outcome = console->state_load(*plan.load_state);
    if (outcome != StateLoadResult::Loaded) {
      error = "cannot load save state " + console->state_path(*plan.load_state) + " again: " + outcome.cause;
      return false;
    }
  }
  InputPlayer input(plan.input);
  const long last = frames.empty() ? -1 : *frames.rbegin();
  for (long frame = 0; frame <= last; ++frame) {
    input.before_frame(frame, console->joypad_state());
    console->run_frame(true);
    if (frames.count(frame) != 0) console->picture(pictures[frame]);
  }
  return true;
}

}  // namespace vantor::cli

#include "tools/run_plan.h"

#include <memory>

#include "persist/state.h"
#include "system/game_boy.h"

namespace vantor::cli {

bool replay_pictures(const RunPlan& plan, const std::set<long>& frames, std::map<long, PictureRgb>& pictures,
                     std::string& error) {
  auto game_boy = std::make_unique<GameBoy>();
  const RomLoad loaded = load_rom(*game_boy, plan.rom, plan.profile);
  if (!loaded) {
    error = "cannot load ROM " + plan.rom + " again: " + loaded.problem;
    return false;
  }
  if (plan.load_state) {
    const StateLoadOutcome outcome = state_load(game_boy->machine, *plan.load_state);
    if (outcome != StateLoadResult::Loaded) {
      error = "cannot load save state " + state_path(game_boy->machine, *plan.load_state) + " again: " + outcome.cause;
      return false;
    }
  }
  InputPlayer input(plan.input);
  const long last = frames.empty() ? -1 : *frames.rbegin();
  for (long frame = 0; frame <= last; ++frame) {
    input.before_frame(frame, game_boy->machine.unsaved.joypad_state);
    run_frame(*game_boy, true);
    if (frames.count(frame) != 0) frame_to_rgb(game_boy->machine.unsaved.frame_buffer.get(), pictures[frame]);
  }
  return true;
}

}  // namespace vantor::cli

#include "system/finish_save.h"

namespace vantor {

bool finish_save(GameBoy& game_boy, SaveMoment& moment) {
  while (moment.unsaved() && !moment.quiet() && !moment.overdue()) {
    run_frame(game_boy, false);
    moment.frame_done(game_boy.machine);
  }
  return !moment.unsaved() || moment.quiet();
}

}  // namespace vantor

// Before the battery file is written for a game about to end (the program
// quits, another game or a reset replaces it, vantor-cli has run its frames):
// a game in the middle of writing its save runs on until the save is whole.
#pragma once

#include "persist/save_moment.h"
#include "system/game_boy.h"

namespace vantor {

// Runs the game on, undrawn, frame by frame, until moment says its RAM holds a
// whole save or has waited its longest (SaveMoment::kLongestWaitFrames from
// the first unsaved write). Nothing runs when it already does. The game is
// ending, so the frames it runs meanwhile are not missed. True when the RAM
// holds a whole save; false when it is written in the middle of the game's
// writes after all.
bool finish_save(GameBoy& game_boy, SaveMoment& moment);

}  // namespace vantor

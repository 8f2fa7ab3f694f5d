// The picture of a moment the game was put back to (a state loaded while it
// is paused), drawn as the game itself draws its next frame.
#pragma once

namespace vantor {

struct GameBoy;

// Draws into frame_buffer the frame the game shows next, and notes its lines
// in game_boy.lines. A copy of the console runs that frame through the colour
// tables with nothing else attached (no sound unit, script, battery or host),
// so the console stays at the moment it is at, and each line is drawn with
// the registers the game gives it: unlike redraw_frame, a game that switches
// sprites off under its status bar shows them above it. Nothing without a
// game.
void draw_next_frame(GameBoy& game_boy);

}  // namespace vantor

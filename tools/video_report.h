// vantor-cli --screen-tiles and --sprites: where the tiles of the last frame
// are, as text for script authors.
#pragma once

#include <string>

#include "video/video_snapshot.h"

namespace vantor::cli {

// 18 lines of 20 tile numbers (0-383, the script's numbering), each right
// aligned in three columns; "-" where no background or window is drawn.
std::string screen_tiles_text(const VideoSnapshot& snapshot);

// One line per sprite on screen, lowest OAM index first:
// "sprite 3: x 40, y 32, tile 17, flags 0x20, OBP1".
std::string sprites_text(const VideoSnapshot& snapshot);

}  // namespace vantor::cli

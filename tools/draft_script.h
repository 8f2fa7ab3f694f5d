// vantor-cli --draft-script: a first colorization script made from the
// scenes of a run, for the author to edit: an init with the checksum
// selection the finder proposes, and one section per scene with palettes of
// its own for the background and the sprites.
#pragma once

#include <string>

#include "tools/scene_finder.h"

namespace vantor::cli {

// The first comment names the ROM and the run, e.g. "300 frames, pad input
// from tour.input".
std::string draft_script_text(const SceneLog& log, const SceneAnalysis& analysis, const std::string& rom_name,
                              const std::string& run);

// Writes text to a file that must not exist yet; false, with the reason,
// when something has the name already or the file cannot be written.
bool write_new_text_file(const std::string& path, const std::string& text, std::string& error);

}  // namespace vantor::cli

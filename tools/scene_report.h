// vantor-cli --scene-report: what the scene finder made of a run, for a
// script author, in five parts: the scenes, what each tile did, a checksum
// selection that tells the scenes apart, the checksums of the running script
// that two scenes share, and what the script leaves uncoloured.
#pragma once

#include <string>
#include <vector>

#include "tools/scene_finder.h"

namespace vantor::cli {

std::string scene_report_text(const SceneLog& log, const SceneAnalysis& analysis);

// A checksum as sections are labelled with it: eight lower-case hex digits.
std::string checksum_text(uint32_t checksum);

// "10-29, 50-59": the scene's stretches.
std::string frames_text(const Scene& scene);

// The separation as script lines for init: checkeveryframe when needed,
// then addtilecrc and addmapcrc.
std::vector<std::string> separation_lines(const Separation& separation);

// "background 0-7, 128; window none; sprites 4-6".
std::string layer_tiles_text(const LayerTiles& tiles);

}  // namespace vantor::cli

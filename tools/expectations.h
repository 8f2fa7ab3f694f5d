// vantor-cli --expect-record and --expect: the coloured picture of each scene
// of a run, kept in a file with the run itself (its length, rules, starting
// state and pad input), so that a later run of the same game shows at once
// which scenes a changed script, or another version of Vantor, colours
// otherwise.
//
// The file is text: "frames N", "profile specified|hardware", optionally
// "load-state SLOT", "input ENTRIES" (as --input-text writes them) and a
// "cheat CODE" line per code, then
// per scene "scene N frame F crc C" followed by "picture HEX", the picture's
// RGB bytes compressed with zlib. '#' starts a comment line.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tools/run_plan.h"

namespace vantor::cli {

struct SceneExpectation {
  int scene = 0;  // from 1, as the scene report numbers them
  long frame = 0;
  uint32_t crc = 0;  // CRC-32 of the picture's RGB bytes
  std::unique_ptr<PictureRgb> picture;
};

struct Expectations {
  RunPlan run;  // without the ROM, which the command line names
  std::vector<SceneExpectation> scenes;
};

uint32_t picture_crc(const PictureRgb& picture);

std::string expectations_text(const Expectations& expectations, const std::string& rom_name);

// The expectations of a file's text; nothing, with the line at fault in
// error, when it is not such a file.
std::optional<Expectations> parse_expectations(const std::string& text, std::string& error);

// The pair of pictures --expect writes for a scene that changed, beside the
// expectations file: "<file without its extension>-scene-N-before.png" and
// "...-after.png".
std::string changed_picture_path(const std::string& expectations_path, int scene, const char* when);

}  // namespace vantor::cli

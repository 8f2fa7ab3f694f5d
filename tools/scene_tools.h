// What vantor-cli does with the scenes of a run once its frames have run
// (--scene-report, --scene-sheet, --draft-script, --expect-record), and the
// check of a run against recorded expectations (--expect).
#pragma once

#include <cstdio>
#include <map>
#include <string>

#include "system/console.h"
#include "tools/cli_options.h"
#include "tools/expectations.h"
#include "tools/run_plan.h"
#include "tools/scene_log.h"

namespace vantor::cli {

// Finds the scenes in the log and writes what the options ask for: the
// report to out, the files where they name them. The sheet and the
// expectations need pictures of chosen frames, for which the plan is run
// again. False, with the reason, when a file cannot be written or the run
// cannot be repeated.
bool write_scene_outputs(const Options& options, const RunPlan& plan, const SceneLog& log, std::FILE* out,
                         std::string& error);

// A run checked against the expectations of a file: the pictures of their
// frames are kept as the run passes them.
class ExpectationCheck {
 public:
  ExpectationCheck(std::string path, Expectations expectations)
      : path_(std::move(path)), expectations_(std::move(expectations)) {}

  void after_frame(long frame, const Console& console);

  // Lists on out every scene whose picture changed and writes the pictures
  // before and after beside the expectations file. The scenes that changed,
  // or -1, with the reason, when a picture cannot be written.
  int finish(std::FILE* out, std::string& error) const;

  size_t scene_count() const { return expectations_.scenes.size(); }

 private:
  std::string path_;
  Expectations expectations_;
  std::map<long, std::unique_ptr<PictureRgb>> pictures_;
};

}  // namespace vantor::cli

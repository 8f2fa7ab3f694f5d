// What the machine keeps of the running colorization script.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "colorize/interpreter.h"
#include "colorize/script_host.h"
#include "platform/watcher.h"

namespace vantor {

struct ScriptState {
  int32_t script_active = 0;
  uint32_t last_vram_crc = 0;
  // The section that ran for last_vram_crc; none until a scene was checked.
  bool scene_checked = false;
  SceneSection last_section = SceneSection::None;
  // With checkeveryframe: the checksum last seen, at a frame end or when the
  // LCD was switched on or a state loaded, and at how many frame ends in a
  // row since. Unknown until the first look after the script was loaded.
  bool seen_known = false;
  uint32_t seen_crc = 0;
  int32_t seen_frame_ends = 0;
  // Set by the watcher thread when the script changed on disk; cleared by the
  // end-of-frame check on the emulation thread.
  std::atomic<int32_t> script_reload_pending{0};
  // What init does, run from blank tables when the script was loaded, and
  // whether the script as last reloaded would do something else: init runs
  // only as the game loads, so changes to it wait for the game to be loaded
  // again, and the window says so.
  std::unique_ptr<ColorTables> init_result;
  bool init_changed = false;
  ScriptInterpreter interpreter;
  // Where the script's boxes, errors and scenes go; the interpreter's lexer
  // reports to it.
  ScriptHost host;
  // Declared last so that it is destroyed first: its thread writes
  // script_reload_pending, and destroying it stops and joins that thread.
  std::unique_ptr<platform::FileWatcher> watcher = std::make_unique<platform::InotifyFileWatcher>();
};

}  // namespace vantor

// Scripted pad input for the headless runner: the buttons held from a given
// frame on, written as "120 start" or "300 up+a", one entry per line of a
// file or per ';' of --input-text.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/bus/joypad.h"

namespace vantor::cli {

// The first frame that sees the buttons (frames count from 0, as --scenes
// prints them) and the whole joypad_state from then on.
using InputChange = JoypadChange;

// Entries are separated by `separator`; each is a frame number and the
// buttons up, down, left, right, a, b, select, start joined by '+', or
// "none". '#' starts a comment; blank entries are skipped; frames must rise.
// On a fault returns nothing and an error naming the entry, e.g.
// `input line 3: unknown button "jump"` ("entry" instead of "line" unless
// the separator is a newline).
std::optional<std::vector<InputChange>> parse_input(std::string_view text, char separator, std::string& error);

// The changes as --input-text writes them: "120 start; 130 none".
std::string input_text(const std::vector<InputChange>& changes);

// The entries of a file, one per line. Refuses files over 1 MiB, which no
// one writes by hand.
std::optional<std::vector<InputChange>> read_input_file(const std::string& path, std::string& error);

// Hands each change to joypad_state when its frame comes.
class InputPlayer {
 public:
  explicit InputPlayer(std::vector<InputChange> changes) : changes_(std::move(changes)) {}

  // Called before each frame runs, with frames in rising order.
  void before_frame(long frame, std::atomic<uint8_t>& joypad_state);

 private:
  std::vector<InputChange> changes_;
  size_t next_ = 0;
};

}  // namespace vantor::cli

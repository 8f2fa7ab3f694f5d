#include "tools/input_script.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <utility>

#include "core/bus/joypad.h"
#include "platform/file_io.h"
#include "platform/printable_text.h"
#include "platform/trim.h"

namespace vantor::cli {

namespace {

constexpr size_t kMaxInputFileBytes = 1 << 20;

// Outside text, cut to a length a message can hold.
std::string quoted(std::string_view text) { return "\"" + excerpt(text) + "\""; }

std::string lower_case(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::optional<uint8_t> button_bit(std::string_view name) {
  const std::string lower = lower_case(name);
  for (const JoypadButtonName& button : kJoypadButtonNames) {
    if (button.name == lower) return button.bit;
  }
  return std::nullopt;
}

// "none", or button names joined by '+', as the active-low joypad byte.
std::optional<uint8_t> parse_buttons(std::string_view text, std::string& error) {
  if (lower_case(text) == "none") return kJoypadNoneHeld;
  uint8_t joypad = kJoypadNoneHeld;
  for (std::string_view rest = text;;) {
    const size_t plus = rest.find('+');
    const std::string_view name = trim(rest.substr(0, plus));
    if (name.empty()) {
      error = "a button name is missing in " + quoted(text);
      return std::nullopt;
    }
    const std::optional<uint8_t> bit = button_bit(name);
    if (!bit) {
      error = lower_case(name) == "none" ? "none cannot be joined with buttons" : "unknown button " + quoted(name);
      return std::nullopt;
    }
    joypad = static_cast<uint8_t>(joypad & ~*bit);
    if (plus == std::string_view::npos) return joypad;
    rest = rest.substr(plus + 1);
  }
}

std::optional<long> parse_frame(std::string_view word, std::string& error) {
  long frame = 0;
  const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), frame);
  if (status == std::errc() && end == word.data() + word.size() && frame >= 0) return frame;
  error = status == std::errc::result_out_of_range ? "frame number too large: " + std::string(word)
                                                   : "frame number expected, not " + quoted(word);
  return std::nullopt;
}

// One entry without its comment: a frame number, blanks, the buttons.
std::optional<InputChange> parse_entry(std::string_view entry, std::string& error) {
  const size_t frame_end = std::min(entry.find_first_of(kBlanks), entry.size());
  const std::optional<long> frame = parse_frame(entry.substr(0, frame_end), error);
  if (!frame) return std::nullopt;
  const std::string_view buttons = trim(entry.substr(frame_end));
  if (buttons.empty()) {
    error = "buttons missing after frame " + std::to_string(*frame) + " (write none to release them all)";
    return std::nullopt;
  }
  const std::optional<uint8_t> joypad = parse_buttons(buttons, error);
  if (!joypad) return std::nullopt;
  return InputChange{*frame, *joypad};
}

}  // namespace

std::optional<std::vector<InputChange>> parse_input(std::string_view text, char separator, std::string& error) {
  const std::string unit = separator == '\n' ? "line" : "entry";
  std::vector<InputChange> changes;
  for (int number = 1; !text.empty(); ++number) {
    const size_t end = std::min(text.find(separator), text.size());
    const std::string_view entry = trim(text.substr(0, std::min(text.find('#'), end)));
    text = text.substr(std::min(end + 1, text.size()));
    if (entry.empty()) continue;
    std::optional<InputChange> change = parse_entry(entry, error);
    if (change && !changes.empty() && change->frame <= changes.back().frame) {
      error = "frame " + std::to_string(change->frame) + " is not after frame " + std::to_string(changes.back().frame);
      change.reset();
    }
    if (!change) {
      error = "input " + unit + " " + std::to_string(number) + ": " + error;
      return std::nullopt;
    }
    changes.push_back(*change);
  }
  return changes;
}

std::string input_text(const std::vector<InputChange>& changes) {
  std::string text;
  for (const InputChange& change : changes) {
    text += (text.empty() ? "" : "; ") + std::to_string(change.frame) + " " + joypad_text(change.joypad);
  }
  return text;
}

std::optional<std::vector<InputChange>> read_input_file(const std::string& path, std::string& error) {
  std::vector<uint8_t> bytes;
  if (read_file_head(path, kMaxInputFileBytes + 1, bytes) != ReadStatus::Ok) {
    error = "cannot read input file " + path;
    return std::nullopt;
  }
  if (bytes.size() > kMaxInputFileBytes) {
    error = "input file " + path + " is larger than 1 MiB";
    return std::nullopt;
  }
  return parse_input(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), '\n', error);
}

void InputPlayer::before_frame(long frame, std::atomic<uint8_t>& joypad_state) {
  while (next_ < changes_.size() && changes_[next_].frame <= frame) {
    joypad_state.store(changes_[next_].joypad, std::memory_order_relaxed);
    ++next_;
  }
}

}  // namespace vantor::cli

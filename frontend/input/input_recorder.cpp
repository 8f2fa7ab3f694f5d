#include "frontend/input/input_recorder.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/file_io.h"

namespace vantor {

namespace {

constexpr char kInputExtension[] = ".input";
// Minutes of play at a change every few frames: recording then allocates
// nothing on the emulation thread.
constexpr size_t kReservedChanges = 1 << 14;

NewFileResult WriteNewFile(const std::string& path, const std::string& text, std::string& error) {
  // "x": the open fails rather than replace whatever has the name.
  UniqueFile file(std::fopen(path.c_str(), "wx"));
  if (!file) {
    if (errno == EEXIST) return NewFileResult::Exists;
    error = "cannot create " + path + ": " + std::strerror(errno);
    return NewFileResult::Failed;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  if (std::fclose(file.release()) == 0 && written) return NewFileResult::Written;
  error = "cannot write " + path + ": " + std::strerror(errno);
  std::remove(path.c_str());
  return NewFileResult::Failed;
}

}  // namespace

void InputRecorder::Start(EmulationProfile profile) {
  m_profile = profile;
  m_changes.clear();
  m_changes.reserve(kReservedChanges);
  m_frame = 0;
  m_last = kJoypadNoneHeld;
  m_recording = true;
}

InputRecording InputRecorder::Stop() {
  m_recording = false;
  return {std::move(m_changes), m_frame, m_profile};
}

void InputRecorder::BeforeFrame(uint8_t pending, std::atomic<uint8_t>& joypad_state) {
  joypad_state.store(pending);
  if (pending != m_last) {
    m_changes.push_back({m_frame, pending});
    m_last = pending;
  }
  ++m_frame;
}

std::string JoypadText(uint8_t joypad) {
  std::string text;
  for (const JoypadButtonName& button : kJoypadButtonNames) {
    if ((joypad & button.bit) != 0) continue;
    if (!text.empty()) text += '+';
    text += button.name;
  }
  return text.empty() ? "none" : text;
}

std::string InputFileText(const InputRecording& recording) {
  const std::string frames = std::to_string(recording.frames);
  const std::string profile = on_console(recording.profile) ? "--hardware " : "";
  std::string text = "# Pad input recorded by Vantor from the ROM's load, " + frames + " frames: vantor-cli " +
                     profile + "--input FILE --frames " + frames + " ROM\n";
  uint8_t held = kJoypadNoneHeld;
  for (const JoypadChange& change : recording.changes) {
    text += std::to_string(change.frame) + " " + JoypadText(change.joypad) + "\n";
    held = change.joypad;
  }
  return text + frames + " " + JoypadText(held) + "\n";
}

NumberedFileResult SaveInputRecording(const InputRecording& recording, const std::string& rom_path) {
  const std::string text = InputFileText(recording);
  return SaveNumbered(
      rom_path, kInputExtension,
      [&text](const std::string& path, std::string& error) { return WriteNewFile(path, text, error); },
      "input recording");
}

}  // namespace vantor

#include "frontend/input/input_recorder.h"

#include "platform/file_io.h"

namespace vantor {

namespace {

constexpr char kInputExtension[] = ".input";
// Minutes of play at a change every few frames: recording then allocates
// nothing on the emulation thread.
constexpr size_t kReservedChanges = 1 << 14;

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

void InputRecorder::BeforeFrame(uint8_t joypad) {
  if (joypad != m_last) {
    m_changes.push_back({m_frame, joypad});
    m_last = joypad;
  }
  ++m_frame;
}

std::string JoypadText(uint8_t joypad) { return joypad_text(joypad); }

std::string InputFileText(const InputRecording& recording) {
  const std::string frames = std::to_string(recording.frames);
  const std::string profile = recording.profile == EmulationProfile::kHardware ? "--hardware " : "";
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
      [&text](const std::string& path, std::string& error) { return write_new_file(path, text, error); },
      "input recording");
}

}  // namespace vantor

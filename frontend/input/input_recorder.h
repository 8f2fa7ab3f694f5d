// Records the pad while a game plays in the window, as the pad-input file
// that the headless runner replays (vantor-cli --input): a frame number and
// the buttons held from then on, one change a line.
//
// Exact replay needs two things. The recording starts at the ROM's load,
// where the headless runner starts too. And a button change takes effect at
// a frame boundary, where the runner applies it: the emulation thread hands
// the pad to the console before each frame (PadLatch) and notes it here.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/bus/joypad.h"
#include "core/profile.h"
#include "frontend/files/numbered_file.h"

namespace vantor {

struct InputRecording {
  std::vector<JoypadChange> changes;
  long frames = 0;  // frames run from the ROM's load to the end of the recording
  // The rules the game ran by: a replay by the other ones parts ways with it.
  EmulationProfile profile = EmulationProfile::kSpecified;

  bool operator==(const InputRecording&) const = default;
};

class InputRecorder {
 public:
  // Emulation lock held, right after the ROM has been loaded (joypad_state
  // reset: nothing held) to run by profile.
  void Start(EmulationProfile profile);
  // Emulation lock held: what was recorded, and recording ends.
  InputRecording Stop();
  // Any thread.
  bool IsRecording() const { return m_recording.load(); }

  // Emulation thread, before each frame while recording: the joypad_state
  // the frame runs with; a change is noted.
  void BeforeFrame(uint8_t joypad);

 private:
  std::atomic<bool> m_recording{false};
  std::vector<JoypadChange> m_changes;
  long m_frame = 0;
  uint8_t m_last = kJoypadNoneHeld;
  EmulationProfile m_profile = EmulationProfile::kSpecified;
};

// "none" or the names of the buttons held joined by '+', e.g. "up+a".
std::string JoypadText(uint8_t joypad);

// The file's text: a comment on its use (the vantor-cli command that replays
// it, with --hardware when it was recorded in that profile), then "<frame>
// <buttons>" lines.
// The last line holds the buttons at the frame where recording ended, so
// that the file tells how many frames to run (--frames) to stand where the
// recording stopped.
std::string InputFileText(const InputRecording& recording);

// Writes the recording beside the ROM as <ROM's name>-<n>.input, n the
// first number free.
NumberedFileResult SaveInputRecording(const InputRecording& recording, const std::string& rom_path);

}  // namespace vantor

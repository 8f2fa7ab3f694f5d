// Devices the tests drive by hand: sound output that plays nothing and game
// controllers whose state the test sets.
#pragma once

#include <atomic>
#include <utility>
#include <vector>

#include "platform/audio_output.h"
#include "platform/game_controllers.h"

namespace vantor::test {

// Sound output that plays nothing: it notes that it was started and keeps
// the fill, which a test may then call in the device's place. Made with
// available false, it is a program without a sound device.
class FakeAudioOutput final : public platform::AudioOutput {
 public:
  explicit FakeAudioOutput(bool available = true) : m_available(available) {}
  bool start(Fill fill_buffer) override {
    if (m_available) fill = std::move(fill_buffer);
    started = true;
    return m_available;
  }
  // Set before started.
  Fill fill;
  std::atomic<bool> started{false};

 private:
  bool m_available;
};

// Controllers whose state the test sets; plugging one in is adding a state.
class FakeGameControllers final : public platform::GameControllers {
 public:
  const std::vector<platform::ControllerState>& poll() override {
    ++polls;
    return states;
  }
  std::vector<platform::ControllerState> states;
  int polls = 0;
};

}  // namespace vantor::test

// The buttons the keys and the controllers hold, handed to the console at
// the start of each frame. Between two frames the emulation thread only
// waits, so a key pressed and let go in that time (a tap of a few
// milliseconds) would never be seen by the game: a button pressed since the
// last frame started counts as held for the whole of the next one. Recordings
// take what each frame was given, so a replay presses it the same way.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/bus/joypad.h"

namespace vantor {

class PadLatch {
 public:
  // Any thread; buttons as joypad_state's bits (kJoypadA | kJoypadUp).
  void Press(uint8_t buttons);
  void Release(uint8_t buttons);
  // Nothing held, and no tap waiting for its frame.
  void ReleaseAll();
  // What is held now, in joypad_state's form (active low).
  uint8_t Held() const { return static_cast<uint8_t>(~m_held.load()); }

  // Emulation thread, at the start of a frame: the joypad_state the frame
  // runs with, what is held and what was pressed since the last frame.
  uint8_t TakeForFrame();

 private:
  std::atomic<uint8_t> m_held{0};          // set bits: held
  std::atomic<uint8_t> m_pressedSince{0};  // set bits: pressed since the last frame started
};

}  // namespace vantor

// What one key event does: a special function of the front end, or the
// Game Boy buttons bound to the key, pressed or let go on the pad.
#pragma once

#include <cstdint>

#include "frontend/input/key_bindings.h"
#include "frontend/input/pad_latch.h"
#include "persist/state.h"

namespace vantor {

enum class SpecialFunction { None, Pause, SaveState, LoadState, Turbo, IncSlot, DecSlot, Rewind };

// The special entries are compared in the order Pause, Save State, Load
// State, Turbo, Inc Slot, Dec Slot, Rewind; the first equal one wins alone.
SpecialFunction FindSpecialFunction(const KeyBindings& bindings, int32_t code);

// For each of the eight button entries equal to code (all are compared, so a
// key bound to two buttons moves both), presses its button or lets it go.
// Start is binding 6 but bit 7 of joypad_state, Select binding 7 but bit 6.
void UpdateJoypad(PadLatch& pad, const KeyBindings& bindings, int32_t code, bool pressed);

// Key down: a key with a special function does only that (returned);
// otherwise its buttons are pressed and None is returned.
SpecialFunction PressKey(PadLatch& pad, const KeyBindings& bindings, int32_t code);

// Key up: the Turbo and Rewind keys only end what they hold (that function
// is returned); any other key releases its buttons and None is returned. The
// other special functions act on key down only.
SpecialFunction ReleaseKey(PadLatch& pad, const KeyBindings& bindings, int32_t code);

// Save-state slots wrap around: 9 is followed by 0.
inline int NextSlot(int slot) { return (slot + 1) % kStateSlots; }
inline int PreviousSlot(int slot) { return slot == 0 ? kStateSlots - 1 : slot - 1; }

}  // namespace vantor

// Sound synthesis: register writes become channel parameters counted in output
// samples; sound_mix renders the next buffer of the four channels. The sound
// unit runs at the pace of whoever calls sound_mix, not of the emulated clock.
#pragma once

#include <cstdint>

#include "core/apu/apu_state.h"
#include "core/bus/io_registers.h"
#include "core/profile.h"
#include "sound/sound_unit.h"

namespace vantor {

// Clears the channels and the sound registers of the unit and of the I/O
// page, binds the channels to their registers and rebuilds the noise table.
// In the hardware profile the unit then follows the console's counters.
// Emulation thread.
void sound_reset(SoundUnit& unit, IoPage& io, EmulationProfile profile = EmulationProfile::kSpecified);

// Stores value in the I/O page at index (0x10-0x3F, others are ignored) and
// applies its effect on the channels, by the profile's rules: in the
// hardware profile the machine counts the lengths, envelopes and sweep, and
// the unit leaves their registers to it. Emulation thread.
template <ProfileRules Rules>
void sound_write(SoundUnit& unit, IoPage& io, uint8_t index, uint8_t value);

// Fills buffer with kMixFrames left/right pairs of signed 16-bit samples and
// advances the channels. Touches only the unit, so the audio thread may call
// it at any time, also before any ROM was loaded (silence). False when every
// sample is 0 because no channel was heard.
bool sound_mix(SoundUnit& unit, int16_t* buffer);

// The hardware profile: the machine's frame sequencer runs the lengths,
// envelopes and sweep in emulated time, and the unit, which counts none of
// them itself, takes over which channels play (NR52),
// the volumes of the envelopes and the frequency channel 1's sweep wrote
// back into NR13/NR14. Emulation thread.
void sound_follow_console(SoundUnit& unit, const ApuState& apu, const IoPage& io);

// After a save state has been loaded into the I/O page: the unit takes up
// the sound registers as if each were written in turn, lowest first, and in
// the hardware profile takes over the machine's counters. Emulation thread.
template <ProfileRules Rules>
void sound_restore(SoundUnit& unit, const ApuState& apu, IoPage& io);

// Copies the frequency that channel 1's sweep wrote back into NR13/NR14 of the
// I/O page. The sweep runs on the audio thread, which never touches the page
// itself; the emulation thread calls this once per frame and sound_write does
// it before every store, so the page lags the sweep by at most one frame.
void sound_sync_io(SoundUnit& unit, IoPage& io);

}  // namespace vantor

// The two entry points of the core: loading a ROM and running one frame.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "video/lcd.h"

namespace vantor {

struct Machine;

inline constexpr std::array<int32_t, 4> tac_periods = {1024, 16, 64, 256};
inline constexpr int32_t kDivPeriod = 16384;
inline constexpr uint32_t kMaxRomFileSize = 8u * 1024 * 1024;

// Each time a game switches the LCD on, LY starts again at 0, and a game that
// keeps doing so never lets line 143 end. run_frame gives up after this many
// clocks, so that such a game cannot hold the emulation thread for ever. An
// LCD switched on once during V-blank stretches a frame to about twice its
// length, well below this.
inline constexpr int32_t kMaxFrameClocks = 4 * kFrameClocks;

// Resets the machine with the cartridge image at path. False, with nothing
// changed, when the file cannot be opened, is not a regular file or is larger
// than any cartridge.
bool load_rom(Machine& machine, const std::string& path);

// Runs until the LCD reports the end of the frame, or for kMaxFrameClocks at
// most; draws only when render is set.
void run_frame(Machine& machine, bool render);

}  // namespace vantor

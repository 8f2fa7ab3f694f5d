// The hardware profile's LCD in a save state: where it stands in its line
// and what it keeps of the current line, which no register shows. Without
// them a loaded state would start the part of the line its STAT mode shows
// from its beginning, a few dots away from where the game left it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "core/lcd/lcd_state.h"

namespace vantor {

// The part of the line and the one before, STAT as it read then, the
// part's first and end dot (16-bit), lcd_counter (32-bit), the window's
// line, three flags (the window's LY reached, the interrupt line, the frame
// hidden), the OAM search's hidden entries, then the line's transfer
// plan: its sprites and their count, whether they were looked for, the
// fetched ones (16-bit), the fine scroll, the window's first column
// (16-bit), the stalls (pixel and dots) and their count, the writes (pixel,
// register, value, old value) and their count.
inline constexpr size_t kLcdStateBytes =
    17 + kSpritesPerLine + 1 + 1 + 2 + 1 + 2 + 2 * (kSpritesPerLine + 1) + 1 + 4 * TransferPlan::kMaxWrites + 1;

void encode_lcd_state(const LcdState& lcd, std::span<uint8_t, kLcdStateBytes> out);

// The LCD as the bytes have it; false, with lcd as it was, when they hold
// what no console's LCD can: a part of the line that does not exist, dots
// outside the line or the part, more sprites, stalls or writes than a line
// has, an OAM entry or a window column past their ends.
bool decode_lcd_state(LcdState& lcd, std::span<const uint8_t, kLcdStateBytes> in);

}  // namespace vantor

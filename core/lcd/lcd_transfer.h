// The console's pixel transfer (mode 3) of one line: how long it takes and
// at which dot each pixel is sent. The console sends a pixel per dot after
// fetching two tiles, but waits while it drops the pixels SCX's fine scroll
// hides, while it fetches the window's first tile and while it fetches each
// sprite's row; the hardware profile's LCD plans these waits as a line's
// transfer begins, so that STAT, the interrupts and the locks on video memory
// change at the console's dots, and so that a register written during the
// transfer can be told from which pixel on it holds.
#pragma once

#include <cstdint>

#include "core/bus/io_registers.h"
#include "core/lcd/lcd_state.h"

namespace vantor {

struct Machine;

inline constexpr int32_t kTransferFirstDot = 80;         // the line's dot at which the transfer begins
inline constexpr int32_t kTransferPixelsAfterDots = 12;  // the two tile fetches before the first pixel
inline constexpr int kTransferPixels = kScreenWidth;

// The console's window start on a line by the registers as they stand: the
// first screen column, or kNoWindowOnLine. The window needs LCDC bits 0 and
// 5 and a line of this frame whose LY equalled WY (y_reached). At WX 0 the
// console switches to the window before it drops the pixels the fine scroll
// hides, so those are window pixels: the window moves left by SCX mod 8 more.
int16_t console_window_left(const IoPage& io, bool y_reached);

// Plans the transfer of line LY as it begins: the line's sprites, the
// window's start and every wait, by the registers and OAM as they stand.
// line_without_sprites: the first line after the LCD is switched on, which
// has had no sprite search.
void transfer_plan(Machine& m, bool line_without_sprites);

// The dot of the line at which pixel x is sent; for x = kTransferPixels,
// the dot after the last pixel, where the transfer ends.
int transfer_pixel_dot(const TransferPlan& plan, int x);
inline int transfer_end_dot(const TransferPlan& plan) { return transfer_pixel_dot(plan, kTransferPixels); }

// The first pixel sent at or after the line's dot `dot` (kTransferPixels when
// none is left): the pixel a register written at that dot holds from.
int transfer_pixel_at(const TransferPlan& plan, int dot);

// A write at the line's dot `dot` of the transfer to a register the pixels
// read (LCDC, SCY, SCX, BGP, OBP0, OBP1, WX), before it is stored: noted for
// the line's drawing from the pixel it reaches on.
void transfer_note_write(TransferPlan& plan, const IoPage& io, uint8_t offset, uint8_t value, int dot);

// After a write of LCDC or WX during the transfer, once stored: the window
// and the sprites still to come are planned again by the new value (those
// whose wait has begun keep it). Returns the new end of the transfer.
int transfer_replan(Machine& m, int dot);

}  // namespace vantor

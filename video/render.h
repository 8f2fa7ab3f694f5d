// The scanline renderer: draws one line into frame_buffer through the
// colorization tables. It reads the machine and writes nothing but the
// frame buffer; the LCD decides which line, and where its window is.
#pragma once

#include <cstdint>

#include "core/lcd/lcd_state.h"
#include "core/profile.h"

namespace vantor {

struct ColorTables;
struct Machine;
struct RenderCache;

// Draws line ly with the window the LCD worked out for it (lcd_window_line),
// by the profile's rules, keeping in cache what later lines can use again.
// The machine, ly and window stand where the LCD's render hook receives
// them, so that the hook hands a line on without moving them.
template <ProfileRules Rules>
void render_line(const ColorTables& colors, const Machine& machine, uint8_t ly, LineWindow window, RenderCache& cache);

// Line ly by the console's rules, drawn pixel by pixel with the registers
// each pixel was sent with: how render_line draws a line whose registers
// the program wrote during its pixel transfer (machine.lcd.hw.transfer), at
// its end. A line without such writes comes out as render_line draws it.
void render_line_by_pixels(const ColorTables& colors, const Machine& machine, uint8_t ly, LineWindow window,
                           RenderCache& cache);

}  // namespace vantor

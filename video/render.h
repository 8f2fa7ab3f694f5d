// The scanline renderer: draws line LY into frame_buffer through the
// colorization tables.
#pragma once

namespace vantor {

struct ColorTables;
struct Machine;

void render_line(Machine& machine, const ColorTables& colors);

}  // namespace vantor

// The scanline renderer: draws line LY into frame_buffer through the
// colorization tables.
#pragma once

namespace vantor {

struct Machine;

void render_line(Machine& machine);

}  // namespace vantor

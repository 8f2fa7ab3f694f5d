// LCD timing: the mode state machine that advances LY, requests the V-blank
// and LCD status interrupts, calls the renderer and ends each frame.
#pragma once

#include <cstdint>

#include "core/machine.h"
#include "core/timing.h"

namespace vantor {

// Handles the mode ends once lcd_counter has gone negative.
void lcd_mode_end(Machine& machine, bool render);

// After a write to STAT or LYC: in the hardware profile the coincidence bit
// and the LCD status interrupt line follow at once, as on the console.
void lcd_stat_or_lyc_written(Machine& machine);

// A WX write in the hardware profile: during the pixel transfer only the
// pixels still to come can start the window.
void lcd_wx_written(Machine& machine, uint8_t value);

// Counts the clocks off the current mode, ending it when they run out.
inline void lcd_step(Machine& machine, bool render, int32_t cycles) {
  machine.lcd.lcd_counter -= cycles;
  if (machine.lcd.lcd_counter >= 0) return;
  lcd_mode_end(machine, render);
}

// The most clocks that one lcd_step can be given without ending a mode.
inline int32_t lcd_quiet_clocks(const Machine& machine) { return machine.lcd.lcd_counter; }

}  // namespace vantor

// LCD timing: the mode state machine that advances LY, requests the V-blank
// and LCD status interrupts, calls the renderer and ends each frame, and the
// LCD registers whose writes it follows.
#pragma once

#include <cstdint>

#include "core/machine.h"
#include "core/timing.h"

namespace vantor {

// Handles the mode ends once lcd_counter has gone negative.
template <ProfileRules Rules>
void lcd_mode_end(Machine& machine, bool render);

// Counts the clocks off the current mode, ending it when they run out.
template <ProfileRules Rules>
inline void lcd_step(Machine& machine, bool render, int32_t cycles) {
  machine.lcd.lcd_counter -= cycles;
  if (machine.lcd.lcd_counter >= 0) return;
  lcd_mode_end<Rules>(machine, render);
}

// The window of line ly, moving lcd's count of window lines past it. The LCD
// counts every visible line of every frame, drawn or not; a picture drawn
// again from video memory counts with an LcdState of its own.
template <ProfileRules Rules>
LineWindow lcd_window_line(const IoPage& io, LcdState& lcd, uint8_t ly);

// The most clocks that one lcd_step can be given without ending a mode.
inline int32_t lcd_quiet_clocks(const Machine& machine) { return machine.lcd.lcd_counter; }

// LCDC: switching the LCD on starts the picture again from line 0, and the
// picture may show a new scene.
void lcd_lcdc_written(Machine& machine, uint8_t value);

// STAT and LYC. In the hardware profile the coincidence bit and the LCD
// status interrupt line follow at once, as on the console.
template <ProfileRules Rules>
void lcd_stat_written(Machine& machine, uint8_t value);
template <ProfileRules Rules>
void lcd_lyc_written(Machine& machine, uint8_t value);

// WX. In the hardware profile a write during the pixel transfer moves the
// window only where its pixels are still to come.
template <ProfileRules Rules>
void lcd_wx_written(Machine& machine, uint8_t value);

// The hardware profile's power-on: the LCD stands where the start-up program
// leaves it, in the part of line 153 where LY reads 0, clocks_left before
// line 0 begins.
void lcd_hand_over_in_last_line(Machine& machine, int32_t clocks_left);

// What the PPU keeps to itself as the LCD's mode stands, while the LCD is on:
// OAM during the OAM search and the pixel transfer, video RAM during the
// transfer.
inline bool lcd_holds_oam(const Machine& machine) {
  constexpr uint8_t kSearchOrTransfer = 0x02;  // the mode bit modes 2 and 3 share
  return (machine.mem.io[kLcdc] & kLcdcDisplayOn) != 0 && (machine.mem.io[kStat] & kSearchOrTransfer) != 0;
}
inline bool lcd_holds_video_ram(const Machine& machine) {
  constexpr uint8_t kStatMode = 0x03;
  constexpr uint8_t kTransferMode = 0x03;
  return (machine.mem.io[kLcdc] & kLcdcDisplayOn) != 0 && (machine.mem.io[kStat] & kStatMode) == kTransferMode;
}

// The row of OAM (eight bytes, two entries) that the OAM search reads in the
// current machine cycle; -1 outside the search or with the LCD off.
int lcd_oam_search_row(const Machine& machine);

// After a save state has been loaded: what derives from the registers. The
// mode and the time left in it go on as they were.
template <ProfileRules Rules>
void lcd_restored(Machine& machine);

}  // namespace vantor

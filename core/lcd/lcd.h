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

// STAT as the processor reads it. The console shows each change of mode and
// of LY=LYC on the dot after it happens, which the processor, reading on the
// dot before the LCD's next clock, sees a machine cycle later when it falls
// on the clock of the read.
template <ProfileRules Rules>
uint8_t lcd_stat_read(const Machine& machine);

// LCDC: switching the LCD on starts the picture again from line 0, and the
// picture may show a new scene. The console's LCD stops while it is off,
// and does not show the frame in which it is switched on again.
template <ProfileRules Rules>
void lcd_lcdc_written(Machine& machine, uint8_t value);

// STAT and LYC. In the hardware profile the coincidence bit and the LCD
// status interrupt line follow at once, as on the console.
template <ProfileRules Rules>
void lcd_stat_written(Machine& machine, uint8_t value);
template <ProfileRules Rules>
void lcd_lyc_written(Machine& machine, uint8_t value);

// SCY, SCX, BGP, OBP0, OBP1 and WX. In the hardware profile a write during
// the pixel transfer holds from the pixel being sent on, and WX moves the
// window only where its pixels are still to come.
template <ProfileRules Rules>
void lcd_register_written(Machine& machine, uint8_t offset, uint8_t value);

// The hardware profile's power-on: the LCD stands where the start-up program
// leaves it, in the part of line 153 where LY reads 0, clocks_left before
// line 0 begins.
void lcd_hand_over_in_last_line(Machine& machine, int32_t clocks_left);

// Where the PPU may keep OAM and video RAM from the processor, by the part
// of the line the LCD is in: OAM during the OAM search, video RAM from the
// pixel transfer on, both until the line's end, as the processor may still
// see the transfer on the H-blank's first dot. The bus leaves those pages
// to its handlers, which ask lcd_oam_readable and the others below about
// the dot of the access.
inline bool lcd_holds_oam(const Machine& machine) {
  const LinePhase phase = machine.lcd.hw.phase;
  return (machine.mem.io[kLcdc] & kLcdcDisplayOn) != 0 &&
         (phase == LinePhase::kOamScan || phase == LinePhase::kTransfer || phase == LinePhase::kHblank);
}
inline bool lcd_holds_video_ram(const Machine& machine) {
  const LinePhase phase = machine.lcd.hw.phase;
  return (machine.mem.io[kLcdc] & kLcdcDisplayOn) != 0 &&
         (phase == LinePhase::kTransfer || phase == LinePhase::kHblank);
}

// The row of OAM (eight bytes, two entries) that the OAM search reads in the
// current machine cycle; -1 outside the search or with the LCD off.
int lcd_oam_search_row(const Machine& machine);

// After a save state has been loaded: what derives from the registers. The
// part of the line goes on at the dot it was at; in the hardware profile, a
// part that STAT's mode does not show (a state that did not keep it) gives
// way to the part that mode shows, from its first dot.
template <ProfileRules Rules>
void lcd_restored(Machine& machine);

// What the processor finds of OAM and video RAM at an access in the
// hardware profile, by the LCD's dot: the OAM search holds OAM from the
// line's first dot, the pixel transfer holds both until its last dot (writes
// to OAM pass on the transfer's first dot, and the first line after the
// switch-on starts its transfer late); with the LCD off both are free.
bool lcd_oam_readable(const Machine& machine);
bool lcd_oam_writable(const Machine& machine);
bool lcd_vram_readable(const Machine& machine);
bool lcd_vram_writable(const Machine& machine);

// The hardware profile's dot of the current line, 0-455.
inline int lcd_line_dot(const LcdState& lcd) { return lcd.hw.phase_end - lcd.lcd_counter - 1; }

}  // namespace vantor

#include "core/bus/oam_bug.h"

#include <algorithm>

#include "core/dma/oam_dma.h"
#include "core/lcd/lcd.h"

namespace vantor {

namespace {

constexpr int kRowBytes = 8;
constexpr int kWordBytes = 2;  // OAM is read and written a 16-bit word at a time
constexpr int kRows = kOamSize / kRowBytes;
// The read-and-step pattern garbles two rows before the one being read, but
// spares the first four and the last.
constexpr int kFirstRowGarbledTwice = 4;

uint8_t* row_at(Machine& m, int row) { return m.mem.oam.data() + row * kRowBytes; }

// The row the search reads now, or -1 when the access corrupts nothing.
int row_read_now(const Machine& m) {
  if (oam_dma_holds(m)) return -1;
  return lcd_oam_search_row(m);
}

// The row's first word becomes glitch(a, b, c) of itself (a), the first
// word of the row before (b) and its third word (c); the rest of the row
// becomes the rest of the row before. The glitches are bitwise, so they are
// taken byte by byte.
template <class Glitch>
void garble_row(Machine& m, int row, Glitch glitch) {
  if (row < 1) return;
  uint8_t* current = row_at(m, row);
  const uint8_t* before = row_at(m, row - 1);
  for (int i = 0; i < kWordBytes; ++i) current[i] = glitch(current[i], before[i], before[2 * kWordBytes + i]);
  std::copy(before + kWordBytes, before + kRowBytes, current + kWordBytes);
}

uint8_t write_glitch(uint8_t a, uint8_t b, uint8_t c) { return static_cast<uint8_t>(((a ^ c) & (b ^ c)) ^ c); }
uint8_t read_glitch(uint8_t a, uint8_t b, uint8_t c) { return static_cast<uint8_t>(b | (a & c)); }

void garble_for_read(Machine& m, int row) { garble_row(m, row, read_glitch); }

// The read and the write of the same cycle: the row before the one read
// takes a first word of its own from the rows around it, and is copied over
// both its neighbours; then the read garbles as any read does.
void garble_for_read_and_write(Machine& m, int row) {
  if (row >= kFirstRowGarbledTwice && row < kRows - 1) {
    uint8_t* two_before = row_at(m, row - 2);
    uint8_t* before = row_at(m, row - 1);
    uint8_t* current = row_at(m, row);
    for (int i = 0; i < kWordBytes; ++i) {
      const uint8_t a = two_before[i];
      const uint8_t b = before[i];
      const uint8_t c = current[i];
      const uint8_t d = before[2 * kWordBytes + i];
      before[i] = static_cast<uint8_t>((b & (a | c | d)) | (a & c & d));
    }
    std::copy(before, before + kRowBytes, current);
    std::copy(before, before + kRowBytes, two_before);
  }
  garble_for_read(m, row);
}

}  // namespace

void oam_bug_read(Machine& m) {
  const int row = row_read_now(m);
  if (row >= 0) garble_for_read(m, row);
}

void oam_bug_write(Machine& m) {
  const int row = row_read_now(m);
  if (row >= 0) garble_row(m, row, write_glitch);
}

void oam_bug_read_stepping(Machine& m) {
  const int row = row_read_now(m);
  if (row >= 0) garble_for_read_and_write(m, row);
}

}  // namespace vantor

/*
 * Turns the LCD's line position and transfer plan into a fixed run of bytes and back. One field
 * list drives the writer, the reader and a compile-time byte count, so the order and widths agree
 * in all three. Encoding walks the list straight into the caller's buffer. Decoding fills a copy,
 * checks its ranges and only then assigns it to the caller's LCD.
 */
#include "persist/state_lcd.h"

#include <algorithm>
#include <type_traits>

#include "core/lcd/lcd_transfer.h"
#include "core/timing.h"

namespace vantor {

namespace {

// Every field of the LCD's own state in the order the bytes hold them, each
// in as many bytes as it has, low byte first; one list for both ways.
template <typename State, typename Visit>
constexpr void visit_lcd_fields(State& lcd, Visit&& visit) {
  auto& hw = lcd.hw;
  visit(hw.phase);
  visit(hw.phase_before);
  visit(hw.stat_before);
  visit(hw.phase_start);
  visit(hw.phase_end);
  visit(lcd.lcd_counter);
  visit(lcd.window_line);
  visit(hw.window_y_reached);
  visit(hw.stat_line);
  visit(hw.frame_hidden);
  visit(hw.search_hidden.below);
  visit(hw.search_hidden.from);
  auto& plan = hw.transfer;
  for (auto& sprite : plan.sprites) visit(sprite);
  visit(plan.sprite_count);
  visit(plan.sprites_found);
  visit(plan.fetched);
  visit(plan.fine_scroll);
  visit(plan.window_left);
  for (auto& stall : plan.stalls) {
    visit(stall.pixel);
    visit(stall.dots);
  }
  visit(plan.stall_count);
  for (auto& write : plan.writes) {
    visit(write.pixel);
    visit(write.offset);
    visit(write.value);
    visit(write.old_value);
  }
  visit(plan.write_count);
}

// The conditional picks a trait and only then takes its type, so underlying_type is never asked
// about a type that is no enum. make_unsigned does not accept bool, which is why the reader
// handles flags separately.
template <typename T>
using Bits = std::make_unsigned_t<
    typename std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>::type>;

class Writer {
 public:
  explicit Writer(std::span<uint8_t> out) : out_(out) {}

  template <typename T>
  void operator()(const T& field) {
    // A negative field is sign-extended to 64 bits and only its own low bytes are kept: -7 in 16
    // bits is written as F9 FF.
    const auto value = static_cast<uint64_t>(field);
    for (size_t i = 0; i < sizeof(T); ++i) out_[at_++] = static_cast<uint8_t>(value >> (8 * i));
  }

 private:
  std::span<uint8_t> out_;
  size_t at_ = 0;
};

class Reader {
 public:
  explicit Reader(std::span<const uint8_t> in) : in_(in) {}

  template <typename T>
  void operator()(T& field) {
    uint64_t value = 0;
    for (size_t i = 0; i < sizeof(T); ++i) value |= static_cast<uint64_t>(in_[at_++]) << (8 * i);
    if constexpr (std::is_same_v<T, bool>) {
      // Any nonzero byte counts as true.
      field = value != 0;
    } else {
      // Going through the unsigned type of the same width brings the sign back: F9 FF gives
      // 0xFFF9, then -7.
      field = static_cast<T>(static_cast<Bits<T>>(value));
    }
  }

 private:
  std::span<const uint8_t> in_;
  size_t at_ = 0;
};

// Runs the list at compile time, adding up sizes only. A field added to the list without its bytes
// in kLcdStateBytes stops the build.
constexpr size_t visited_bytes() {
  size_t bytes = 0;
  LcdState lcd;
  visit_lcd_fields(lcd, [&](const auto& field) { bytes += sizeof(field); });
  return bytes;
}
static_assert(visited_bytes() == kLcdStateBytes);

// The leftmost window the console starts: WX 0 with the fine scroll's 7
// pixels more.
constexpr int kLeftmostWindow = -kWindowXOffset - 7;

// The dots of the part the LCD stands in: within the line, or with the LCD
// off anywhere in the blank frame it counts down.
bool position_in_range(const LcdState& lcd) {
  const LcdState::Hardware& hw = lcd.hw;
  if (hw.phase > LinePhase::kOff || hw.phase_before > LinePhase::kOff || lcd.lcd_counter < 0) return false;
  if (hw.phase == LinePhase::kOff) return hw.phase_start == 0 && hw.phase_end == 0 && lcd.lcd_counter < kFrameClocks;
  // An empty part is refused, and the counter must be below the part's length: a part from dot 80
  // to 252 allows 0 to 171.
  return hw.phase_start >= 0 && hw.phase_start < hw.phase_end && hw.phase_end <= kLineClocks &&
         lcd.lcd_counter < hw.phase_end - hw.phase_start;
}

bool plan_in_range(const TransferPlan& plan) {
  // Every slot of the arrays is checked, including those beyond the counts, so unused slots must
  // hold values in range too.
  const auto past_oam = [](uint8_t entry) { return entry >= kOamEntries; };
  const auto past_line = [](const auto& event) { return event.pixel > kTransferPixels; };
  return plan.sprite_count <= kSpritesPerLine && std::none_of(plan.sprites.begin(), plan.sprites.end(), past_oam) &&
         plan.stall_count <= plan.stalls.size() && std::none_of(plan.stalls.begin(), plan.stalls.end(), past_line) &&
         plan.write_count <= TransferPlan::kMaxWrites &&
         std::none_of(plan.writes.begin(), plan.writes.end(), past_line) && plan.fine_scroll < 8 &&
         plan.window_left >= kLeftmostWindow && plan.window_left <= kNoWindowOnLine;
}

// Both bounds may equal kOamEntries, one past the last entry.
bool search_in_range(const OamSearchHidden& hidden) {
  return hidden.below <= kOamEntries && hidden.from <= kOamEntries;
}

}  // namespace

void encode_lcd_state(const LcdState& lcd, std::span<uint8_t, kLcdStateBytes> out) {
  visit_lcd_fields(lcd, Writer(out));
}

bool decode_lcd_state(LcdState& lcd, std::span<const uint8_t, kLcdStateBytes> in) {
  // Starting from a copy keeps whatever the list does not visit and leaves lcd untouched on
  // refusal.
  LcdState decoded = lcd;
  visit_lcd_fields(decoded, Reader(in));
  if (!position_in_range(decoded) || !plan_in_range(decoded.hw.transfer) ||
      !search_in_range(decoded.hw.search_hidden)) {
    return false;
  }
  lcd = decoded;
  return true;
}

}  // namespace vantor

// Small hand-assembled cartridges run by the hardware-exact profile: games
// that sleep until a button is pressed, and the serial transfer with no
// cable plugged in.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/bus/joypad.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor {
namespace {

constexpr uint16_t kCounter = 0xC000;  // what the cartridges count, in work RAM
constexpr uint16_t kJoypadVector = 0x0060;
constexpr uint16_t kSerialVector = 0x0058;

// LD HL,0xC000; INC (HL); RETI: counts the interrupt.
const std::vector<uint8_t> kCountingHandler = {0x21, 0x00, 0xC0, 0x34, 0xD9};

// DI, then P1 = 0x10: the buttons A, B, Select and Start are selected.
const std::vector<uint8_t> kSelectButtons = {0xF3, 0x3E, 0x10, 0xE0, 0x00};

std::vector<uint8_t> concat(std::vector<uint8_t> first, const std::vector<uint8_t>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

std::unique_ptr<GameBoy> run_on_hardware(const test::TempDir& dir, const std::vector<uint8_t>& entry_code,
                                         uint16_t vector, const std::vector<uint8_t>& handler) {
  test::RomSpec spec;
  spec.code = entry_code;
  std::vector<uint8_t> image = test::make_rom(spec);
  std::copy(handler.begin(), handler.end(), image.begin() + vector);
  const auto path = dir.file("sleeper.gb");
  test::write_file(path, image);
  auto game_boy = std::make_unique<GameBoy>();
  EXPECT_TRUE(load_rom(*game_boy, path.string(), EmulationProfile::kHardware).loaded);
  return game_boy;
}

uint8_t counter(const GameBoy& game_boy) { return game_boy.machine.mem.wram[kCounter - 0xC000]; }

void run_frames(GameBoy& game_boy, int frames) {
  for (int i = 0; i < frames; ++i) run_frame(game_boy, false);
}

struct SleeperCase {
  const char* what;
  std::vector<uint8_t> code;  // after the buttons are selected, from 0x0105
};

// Each sleeps until Start is pressed and then counts once: a release, or
// waiting on, counts nothing more.
TEST(HardwareRoms, SleepersWakeWhenASelectedButtonIsPressed) {
  const SleeperCase cases[] = {
      // STOP; LD HL,0xC000; INC (HL); JR -2
      {"STOP with interrupts off", {0x10, 0x00, 0x21, 0x00, 0xC0, 0x34, 0x18, 0xFE}},
      // IE = joypad; IF = 0; EI; HALT; JR -3
      {"HALT until the joypad interrupt", {0x3E, 0x10, 0xE0, 0xFF, 0xAF, 0xE0, 0x0F, 0xFB, 0x76, 0x18, 0xFD}},
      // IE = joypad; IF = 0; EI; STOP; JR -4
      {"STOP until the joypad interrupt", {0x3E, 0x10, 0xE0, 0xFF, 0xAF, 0xE0, 0x0F, 0xFB, 0x10, 0x00, 0x18, 0xFC}},
  };
  for (const SleeperCase& c : cases) {
    SCOPED_TRACE(c.what);
    test::TempDir dir;
    auto game_boy = run_on_hardware(dir, concat(kSelectButtons, c.code), kJoypadVector, kCountingHandler);
    Machine& m = game_boy->machine;
    run_frames(*game_boy, 10);
    EXPECT_EQ(counter(*game_boy), 0);

    m.unsaved.joypad_state = static_cast<uint8_t>(~kJoypadRight);  // not selected
    run_frames(*game_boy, 3);
    EXPECT_EQ(counter(*game_boy), 0);

    m.unsaved.joypad_state = static_cast<uint8_t>(~kJoypadStart);
    run_frames(*game_boy, 3);
    EXPECT_EQ(counter(*game_boy), 1);

    m.unsaved.joypad_state = kJoypadNoneHeld;
    run_frames(*game_boy, 10);
    EXPECT_EQ(counter(*game_boy), 1);
  }
}

TEST(HardwareRoms, AStoppedGameKeepsItsPictureAndLcdStill) {
  test::TempDir dir;
  auto game_boy = run_on_hardware(dir, concat(kSelectButtons, {0x10, 0x00, 0x18, 0xFE}), kJoypadVector, {});
  run_frames(*game_boy, 2);
  const uint8_t line = game_boy->machine.mem.io[kLy];
  run_frames(*game_boy, 5);
  EXPECT_EQ(game_boy->machine.mem.io[kLy], line);
  EXPECT_EQ(game_boy->machine.cpu.hw.stopped, 1);
}

// SB = 'x'; IE = serial; EI; SC = 0x81; HALT; JR -3. The handler keeps what
// SB and SC read once the byte has gone out.
TEST(HardwareRoms, AnInternalClockTransferEndsWithNothingReceived) {
  const std::vector<uint8_t> code = {0x3E, 'x',  0xE0, 0x01, 0x3E, 0x08, 0xE0, 0xFF,
                                     0xFB, 0x3E, 0x81, 0xE0, 0x02, 0x76, 0x18, 0xFD};
  // LDH A,(SB); LD (0xC000),A; LDH A,(SC); LD (0xC001),A; RETI
  const std::vector<uint8_t> handler = {0xF0, 0x01, 0xEA, 0x00, 0xC0, 0xF0, 0x02, 0xEA, 0x01, 0xC0, 0xD9};
  test::TempDir dir;
  std::string sent;
  auto game_boy = run_on_hardware(dir, code, kSerialVector, handler);
  game_boy->machine.host.serial_out = [&sent](uint8_t byte) { sent.push_back(static_cast<char>(byte)); };
  run_frames(*game_boy, 2);
  EXPECT_EQ(sent, "x");
  EXPECT_EQ(game_boy->machine.mem.wram[0], 0xFF) << "SB: no partner, all ones";
  EXPECT_EQ(game_boy->machine.mem.wram[1], 0x7F) << "SC: transfer over, internal clock";
}

}  // namespace
}  // namespace vantor

// I/O registers, timers and the memory bus.
#include <gtest/gtest.h>

#include "core/bus/bus.h"
#include "core/bus/io.h"
#include "core/timer/timers.h"
#include "support/bare_machine.h"
#include "support/test_support.h"

namespace vantor {
namespace {

class IoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    machine = test::machine_with_rom({});
    m = machine.get();
  }
  std::unique_ptr<Machine> machine;
  Machine* m = nullptr;
};

TEST_F(IoTest, PowerOnState) {
  const CpuRegisters& r = m->cpu.cpu_registers;
  EXPECT_EQ(r.af, 0x01B0);
  EXPECT_EQ(r.bc, 0x0013);
  EXPECT_EQ(r.de, 0x00D8);
  EXPECT_EQ(r.hl, 0x0013);
  EXPECT_EQ(r.sp, 0xFFFE);
  EXPECT_EQ(r.pc, 0x0100);
  EXPECT_EQ(m->cpu.ime, 0);
  EXPECT_EQ(m->mem.io[kDiv], 0);
  EXPECT_EQ(m->mem.io[kTima], 0);
  EXPECT_EQ(m->mem.io[kTac], 0);
  EXPECT_EQ(m->mem.io[kLcdc], 0x91);
  EXPECT_EQ(m->mem.io[kBgp], 0xFC);
  EXPECT_EQ(m->mem.io[kNr52], 0xF1);
  EXPECT_EQ(m->unsaved.joypad_state.load(), 0xFF);
  EXPECT_EQ(m->timer.tima_counter, 1024);
}

// The hardware profile starts where the DMG's start-up program hands over:
// its registers, the divider this far into DIV 0xAB, the V-blank it never
// took, channel 1 of its chime still on, and the LCD in line 153 (LY 0,
// V-blank, LY matching LYC).
TEST(HardwarePowerOn, IsWhereTheStartUpProgramHandsOver) {
  struct Case {
    const char* what;
    std::string title;
    uint16_t af;
  };
  // A title byte of 0xE7 makes the header checksum 0.
  for (const Case& c : {Case{"checksum not 0: H and C", "", 0x01B0}, Case{"checksum 0", "\xE7", 0x0180}}) {
    SCOPED_TRACE(c.what);
    test::RomSpec spec;
    spec.title = c.title;
    std::unique_ptr<Machine> m = test::machine_with_rom(spec, nullptr, EmulationProfile::kHardware);
    const CpuRegisters& r = m->cpu.cpu_registers;
    EXPECT_EQ(r.af, c.af);
    EXPECT_EQ(r.bc, 0x0013);
    EXPECT_EQ(r.de, 0x00D8);
    EXPECT_EQ(r.hl, 0x014D);
    EXPECT_EQ(r.sp, 0xFFFE);
    EXPECT_EQ(m->timer.hw.divider, 0xABC8);
    const std::pair<uint8_t, uint8_t> registers[] = {{kP1, 0xCF},   {kSc, 0x7E},   {kDiv, 0xAB},  {kTac, 0xF8},
                                                     {kIf, 0xE1},   {kNr12, 0xF3}, {kNr52, 0xF1}, {kLcdc, 0x91},
                                                     {kStat, 0x85}, {kLy, 0x00}};
    for (const auto& [offset, value] : registers) EXPECT_EQ(io_read(*m, offset), value) << std::hex << int(offset);
  }
}

struct P1Case {
  uint8_t joypad;
  uint8_t written;
  uint8_t expected;
};

TEST_F(IoTest, P1SelectsDirectionsOrButtons) {
  const P1Case cases[] = {
      {0xFF, 0x20, 0x2F}, {0xFF, 0x10, 0x1F}, {0xFF, 0x30, 0x3F}, {0x7F, 0x10, 0x17},  // Start held, buttons selected
      {0x7F, 0x20, 0x2F},  // Start held, directions selected
      {0xFE, 0x20, 0x2E},  // Right held
  };
  for (const P1Case& c : cases) {
    m->unsaved.joypad_state = c.joypad;
    io_write(*m, kP1, c.written);
    EXPECT_EQ(io_read(*m, kP1), c.expected) << std::hex << int(c.joypad) << " " << int(c.written);
  }
}

TEST_F(IoTest, P1KeepsItsLowNibble) {
  m->mem.io[kP1] = 0x0F;
  io_write(*m, kP1, 0x35);
  EXPECT_EQ(m->mem.io[kP1], 0x3F);
}

TEST_F(IoTest, RegisterWriteSideEffects) {
  m->mem.io[kDiv] = 0x42;
  io_write(*m, kDiv, 0x99);
  EXPECT_EQ(m->mem.io[kDiv], 0);

  io_write(*m, kTac, 0x05);
  EXPECT_EQ(m->timer.tima_counter, 16);
  EXPECT_EQ(m->mem.io[kTac], 0x05);

  m->mem.io[kStat] = 0x02;
  io_write(*m, kStat, 0xFF);
  EXPECT_EQ(m->mem.io[kStat], 0xFA);

  m->mem.io[kLy] = 0x33;
  io_write(*m, kLy, 0x10);
  EXPECT_EQ(m->mem.io[kLy], 0x33);
}

TEST_F(IoTest, LcdSwitchOnResetsLineCounters) {
  m->mem.io[kLcdc] = 0x00;
  m->mem.io[kLy] = 77;
  m->lcd.window_line = 9;
  io_write(*m, kLcdc, 0x80);
  EXPECT_EQ(m->mem.io[kLy], 0);
  EXPECT_EQ(m->lcd.window_line, 0);
  EXPECT_EQ(m->mem.io[kLcdc], 0x80);

  m->mem.io[kLy] = 50;
  io_write(*m, kLcdc, 0x91);  // already on: only stored
  EXPECT_EQ(m->mem.io[kLy], 50);
  io_write(*m, kLcdc, 0x11);  // switching off: only stored
  EXPECT_EQ(m->mem.io[kLy], 50);
  EXPECT_EQ(m->mem.io[kLcdc], 0x11);
}

TEST_F(IoTest, OamDmaCopiesThroughTheBus) {
  for (int i = 0; i < 160; ++i) m->mem.wram[0x100 + i] = static_cast<uint8_t>(i ^ 0x5A);
  mem_write(*m, 0xFF46, 0xC1);
  for (int i = 0; i < 160; ++i) ASSERT_EQ(m->mem.oam[i], static_cast<uint8_t>(i ^ 0x5A)) << i;
  EXPECT_EQ(mem_read(*m, 0xFF46), 0xFF);
  EXPECT_EQ(m->mem.io[kDma], 0xC1);
}

TEST_F(IoTest, SerialBytesAreObservedButNeverInterrupt) {
  std::string sent;
  m->host.serial_out = [&sent](uint8_t byte) { sent.push_back(static_cast<char>(byte)); };
  for (char c : std::string("ok")) {
    io_write(*m, kSb, static_cast<uint8_t>(c));
    io_write(*m, kSc, 0x81);
  }
  io_write(*m, kSb, 'x');
  io_write(*m, kSc, 0x80);  // no transfer start with the external clock
  EXPECT_EQ(sent, "ok");
  EXPECT_EQ(m->mem.io[kIf] & (kIntSerial | kIntJoypad), 0);
}

TEST_F(IoTest, BusMapsEchoOamAndHighPages) {
  mem_write(*m, 0xE123, 0xAB);
  EXPECT_EQ(mem_read(*m, 0xC123), 0xAB);
  mem_write(*m, 0xD000, 0xCD);
  EXPECT_EQ(mem_read(*m, 0xF000), 0xCD);
  mem_write(*m, 0xFDFF, 0x11);
  EXPECT_EQ(m->mem.wram[0x1DFF], 0x11);
  mem_write(*m, 0xFEA5, 0x77);
  EXPECT_EQ(mem_read(*m, 0xFEA5), 0x77);
  mem_write(*m, 0xFF80, 0x99);
  EXPECT_EQ(mem_read(*m, 0xFF80), 0x99);
}

TEST_F(IoTest, SixteenBitWriteWrapsFromIeIntoTheCartridge) {
  const uint8_t rom_byte = m->cart.rom_image[0];
  mem_write16(*m, 0xFFFF, 0x3412);
  EXPECT_EQ(m->mem.io[kIe], 0x12);
  EXPECT_EQ(m->cart.rom_image[0], rom_byte);
  EXPECT_EQ(mem_read16(*m, 0xFFFF), static_cast<uint16_t>(0x12 | (rom_byte << 8)));
}

TEST_F(IoTest, CartridgeRamWindowHonoursTheEnable) {
  m->cart.ram_enabled = 0;
  m->cart.cart_ram[5] = 0x44;
  mem_write(*m, 0xA005, 0x99);
  EXPECT_EQ(mem_read(*m, 0xA005), 0x44);
  m->cart.ram_enabled = 1;
  mem_write(*m, 0xA005, 0x99);
  EXPECT_EQ(m->cart.cart_ram[5], 0x99);
}

class TimerTest : public IoTest {};

TEST_F(TimerTest, DivCountsEvery16384ClocksWhateverTacHolds) {
  io_write(*m, kTac, 0x07);
  m->timer.div_counter = kDivPeriod;
  const uint8_t before = m->mem.io[kDiv];
  for (int i = 0; i < kDivPeriod / 4 - 1; ++i) timers_step<SpecifiedRules>(*m, 4);
  EXPECT_EQ(m->mem.io[kDiv], before);
  timers_step<SpecifiedRules>(*m, 4);
  EXPECT_EQ(m->mem.io[kDiv], static_cast<uint8_t>(before + 1));
  // Writing DIV clears it without restarting the period.
  timers_step<SpecifiedRules>(*m, 4000);
  io_write(*m, kDiv, 0);
  for (int i = 0; i < 3; ++i) timers_step<SpecifiedRules>(*m, 4096);
  EXPECT_EQ(m->mem.io[kDiv], 0);
  timers_step<SpecifiedRules>(*m, 4096);
  EXPECT_EQ(m->mem.io[kDiv], 1);
}

TEST_F(TimerTest, TimaOverflowReloadsFromTmaAndRequestsAnInterrupt) {
  io_write(*m, kTma, 0x80);
  io_write(*m, kTac, 0x05);  // on, 16 clocks
  m->mem.io[kTima] = 0xFF;
  m->mem.io[kIf] = 0;
  timers_step<SpecifiedRules>(*m, 16);
  EXPECT_EQ(m->mem.io[kTima], 0x80);
  EXPECT_EQ(m->mem.io[kIf], kIntTimer);
}

TEST_F(TimerTest, TimaIncrementsAtMostOncePerStepAndCatchesUp) {
  io_write(*m, kTac, 0x05);
  timers_step<SpecifiedRules>(*m, 64);  // four periods in one step
  EXPECT_EQ(m->mem.io[kTima], 1);
  EXPECT_EQ(m->timer.tima_counter, 16 - 64 + 16);
  timers_step<SpecifiedRules>(*m, 4);
  EXPECT_EQ(m->mem.io[kTima], 2);
}

TEST_F(TimerTest, TimaDeficitOfALongRunOfSlowStepsStopsGrowing) {
  io_write(*m, kTac, 0x05);  // 16 clocks, while every step takes 24
  for (int step = 0; step < kMaxTimerDeficit / 8 + 1000; ++step) timers_step<SpecifiedRules>(*m, 24);
  EXPECT_EQ(m->timer.tima_counter, 16 - kMaxTimerDeficit);
  const uint8_t tima = m->mem.io[kTima];
  timers_step<SpecifiedRules>(*m, 4);
  EXPECT_EQ(m->mem.io[kTima], static_cast<uint8_t>(tima + 1)) << "still owed increments to catch up";
}

TEST_F(TimerTest, TimaStandsStillWhileStopped) {
  io_write(*m, kTac, 0x01);  // period chosen, timer off
  m->mem.io[kTima] = 0x12;
  m->mem.io[kIf] = 0;
  for (int i = 0; i < 1000; ++i) timers_step<SpecifiedRules>(*m, 24);
  EXPECT_EQ(m->mem.io[kTima], 0x12);
  EXPECT_EQ(m->timer.tima_counter, 16);
  EXPECT_EQ(m->mem.io[kIf] & kIntTimer, 0);
}

TEST_F(TimerTest, WritingTacRestartsThePeriod) {
  io_write(*m, kTac, 0x04);
  timers_step<SpecifiedRules>(*m, 1000);
  io_write(*m, kTac, 0x04);
  EXPECT_EQ(m->timer.tima_counter, 1024);
}

}  // namespace
}  // namespace vantor

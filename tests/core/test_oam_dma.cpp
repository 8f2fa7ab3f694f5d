// OAM DMA by the hardware-exact profile's rules: a transfer that takes its
// machine cycles, the bus it holds meanwhile, and the transfers that follow
// one another. The machines here keep the LCD off, so that only the
// transfer holds anything.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/bus/bus.h"
#include "core/bus/io.h"
#include "core/cpu/cpu.h"
#include "core/dma/oam_dma.h"
#include "core/machine.h"
#include "core/step_loop.h"
#include "support/bare_machine.h"

namespace vantor {
namespace {

constexpr uint8_t kWramPage = 0xC1;
constexpr uint8_t kVramPage = 0x81;
constexpr uint8_t kOldOam = 0x3C;

uint8_t pattern(uint8_t page, int i) { return static_cast<uint8_t>(page ^ (i * 7)); }

class OamDma : public ::testing::Test {
 protected:
  OamDma() {
    m->profile = EmulationProfile::kHardware;
    m->mem.oam.fill(kOldOam);
    for (uint8_t page : {kWramPage, static_cast<uint8_t>(kWramPage + 1), kVramPage}) {
      for (int i = 0; i < 256; ++i) poke(static_cast<uint16_t>(page << 8 | i), pattern(page, i));
    }
  }

  // Straight into the memories, past anything the bus holds.
  void poke(uint16_t address, uint8_t value) {
    if (address < 0xA000) {
      m->mem.vram[address - 0x8000] = value;
    } else {
      m->mem.wram[(address - 0xC000) & 0x1FFF] = value;
    }
  }

  // The machine cycles after a write's own, as the step loop gives them.
  void cycles(int count) {
    for (int i = 0; i < count; ++i) hardware_clocks_step(*m, kClocksPerCycle);
  }

  void start(uint8_t page) { io_write(*m, kDma, page); }

  bool oam_copied_from(uint8_t page, int first, int count) const {
    for (int i = first; i < first + count; ++i) {
      if (m->mem.oam[i] != pattern(page, i)) return false;
    }
    return true;
  }

  std::unique_ptr<Machine> m = test::bare_machine();
};

TEST_F(OamDma, TakesItsCyclesFromTheSecondAfterTheWriteAndShutsOamMeanwhile) {
  start(kWramPage);
  EXPECT_EQ(io_read(*m, kDma), kWramPage) << "the register reads back what was written";
  cycles(1);
  EXPECT_EQ(mem_read(*m, 0xFE00), kOldOam) << "the cycle after the write only readies the transfer";
  cycles(1);
  EXPECT_EQ(mem_read(*m, 0xFE00), 0xFF);
  EXPECT_TRUE(oam_copied_from(kWramPage, 0, 1));
  EXPECT_EQ(m->mem.oam[1], kOldOam) << "one byte per machine cycle";
  cycles(100);
  EXPECT_TRUE(oam_copied_from(kWramPage, 0, 101));
  EXPECT_EQ(m->mem.oam[101], kOldOam);
  cycles(59);
  EXPECT_TRUE(oam_copied_from(kWramPage, 0, kOamSize));
  EXPECT_EQ(mem_read(*m, 0xFE9F), 0xFF) << "the last cycle of the transfer";
  cycles(1);
  EXPECT_EQ(mem_read(*m, 0xFE9F), pattern(kWramPage, kOamSize - 1));
  EXPECT_FALSE(oam_dma_busy(*m));
  EXPECT_EQ(m->mem.oam[kOamSize], kOldOam) << "nothing past the sprite table";
}

TEST_F(OamDma, RunsTheSameOverAnyNumberOfCyclesAtOnce) {
  start(kWramPage);
  hardware_clocks_step(*m, 60 * kClocksPerCycle);
  EXPECT_TRUE(oam_copied_from(kWramPage, 0, 59));
  EXPECT_EQ(m->mem.oam[59], kOldOam);
  hardware_clocks_step(*m, 200 * kClocksPerCycle);
  EXPECT_TRUE(oam_copied_from(kWramPage, 0, kOamSize));
  EXPECT_EQ(mem_read(*m, 0xFE00), pattern(kWramPage, 0));
}

// While the transfer reads one bus, the processor reads the transfer's byte
// anywhere on it and its writes there are lost; the other bus, high RAM and
// the registers answer as always.
TEST_F(OamDma, HoldsTheBusItReadsFrom) {
  struct Access {
    uint16_t address;
    bool on_external_bus;
  };
  const Access accesses[] = {{0x0150, true}, {0x4000, true}, {0xA000, true},  {0xC000, true},
                             {0xDFFF, true}, {0xE123, true}, {0x8000, false}, {0x9FFF, false}};
  for (const uint8_t page : {kWramPage, kVramPage}) {
    SCOPED_TRACE(testing::Message() << "from page " << std::hex << int(page));
    m = test::bare_machine();
    m->profile = EmulationProfile::kHardware;
    for (int i = 0; i < 256; ++i) poke(static_cast<uint16_t>(page << 8 | i), pattern(page, i));
    start(page);
    cycles(2 + 40);
    const uint8_t on_bus = pattern(page, 40);
    const bool external = page == kWramPage;
    for (const Access& access : accesses) {
      SCOPED_TRACE(testing::Message() << std::hex << access.address);
      const bool held = access.on_external_bus == external;
      const uint8_t before = mem_read(*m, access.address);
      if (held) {
        EXPECT_EQ(before, on_bus);
      }
      mem_write(*m, access.address, static_cast<uint8_t>(~before));
      if (access.address >= 0x8000 && access.address < 0xA000) {
        EXPECT_EQ(m->mem.vram[access.address - 0x8000] != static_cast<uint8_t>(~before), held);
      } else if (access.address >= 0xC000) {
        EXPECT_EQ(m->mem.wram[(access.address - 0xC000) & 0x1FFF] != static_cast<uint8_t>(~before), held);
      }
    }
    mem_write(*m, 0xFF90, 0x77);
    EXPECT_EQ(mem_read(*m, 0xFF90), 0x77) << "high RAM";
    EXPECT_EQ(mem_read(*m, 0xFF00 | kDma), page) << "the registers";
    cycles(200);
    EXPECT_EQ(mem_read(*m, 0x8000), m->mem.vram[0]) << "nothing held once the transfer ends";
  }
}

// The transfer puts the top eighth of the address space out on the external
// bus, where work RAM answers.
TEST_F(OamDma, ReadsWorkRamForTheTopPages) {
  const struct {
    uint8_t page;
    uint8_t work_ram_page;
  } cases[] = {{0xE1, 0xC1}, {0xFE, 0xDE}, {0xFF, 0xDF}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.page));
    for (int i = 0; i < kOamSize; ++i) poke(static_cast<uint16_t>(c.work_ram_page << 8 | i), pattern(c.page, i));
    start(c.page);
    cycles(2 + kOamSize);
    EXPECT_TRUE(oam_copied_from(c.page, 0, kOamSize));
  }
}

// A write while a transfer runs starts another: the first goes on through
// the cycle that readies the second, so OAM stays shut, and the second then
// copies the whole table from its own page.
TEST_F(OamDma, ANewWriteRestartsTheTransfer) {
  start(kWramPage);
  cycles(2 + 50);
  start(kWramPage + 1);
  cycles(1);
  EXPECT_TRUE(oam_copied_from(kWramPage, 0, 51)) << "the first transfer's cycle";
  EXPECT_EQ(mem_read(*m, 0xFE00), 0xFF);
  cycles(1);
  EXPECT_TRUE(oam_copied_from(kWramPage + 1, 0, 1));
  cycles(kOamSize - 1);
  EXPECT_TRUE(oam_copied_from(kWramPage + 1, 0, kOamSize));
  EXPECT_EQ(mem_read(*m, 0xFE00), 0xFF);
  cycles(1);
  EXPECT_EQ(mem_read(*m, 0xFE00), pattern(kWramPage + 1, 0));
}

// A transfer started from high RAM, waited for there, as games do.
TEST_F(OamDma, AGameWaitingInHighRamFindsTheTableCopied) {
  // LDH (0x46),A; LD A,40; wait: DEC A; JR NZ,wait; LD A,(0xFE10); HALT
  const std::vector<uint8_t> routine = {0xE0, 0x46, 0x3E, 0x28, 0x3D, 0x20, 0xFD, 0xFA, 0x10, 0xFE, 0x76};
  for (size_t i = 0; i < routine.size(); ++i) m->mem.io[0x80 + i] = routine[i];
  m->cpu.cpu_registers.pc = 0xFF80;
  m->cpu.cpu_registers.af = kWramPage << 8;
  while (m->cpu.halted == 0) cpu_step_hardware(*m);
  EXPECT_EQ(m->cpu.a(), pattern(kWramPage, 0x10));
  EXPECT_TRUE(oam_copied_from(kWramPage, 0, kOamSize));
}

TEST(OamDmaSpecified, CopiesWithinTheWriteAndReadsFF) {
  auto m = test::bare_machine();
  for (int i = 0; i < kOamSize; ++i) m->mem.wram[0x100 + i] = static_cast<uint8_t>(i);
  io_write(*m, kDma, kWramPage);
  EXPECT_EQ(io_read(*m, kDma), 0xFF);
  for (int i = 0; i < kOamSize; ++i) ASSERT_EQ(m->mem.oam[i], i);
  EXPECT_FALSE(oam_dma_busy(*m));
}

}  // namespace
}  // namespace vantor

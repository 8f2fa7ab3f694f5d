// What the PPU keeps from the processor in the hardware-exact profile: OAM
// during modes 2 and 3, video RAM during mode 3, taken from the modes the
// LCD reports; and what OAM DMA does to the PPU's OAM search.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <set>

#include "core/bus/bus.h"
#include "core/bus/io.h"
#include "core/dma/oam_dma.h"
#include "core/lcd/lcd.h"
#include "core/machine.h"
#include "core/step_loop.h"
#include "support/bare_machine.h"

namespace vantor {
namespace {

constexpr uint16_t kVramProbe = 0x8123;
constexpr uint16_t kOamProbe = 0xFE45;
// The same byte all over OAM: the corruption that accesses during mode 2
// cause then changes nothing, and what the locks do shows alone.
constexpr uint8_t kOamByte = 0x5A;
constexpr uint8_t kVramByte = 0xA5;
constexpr int kCyclesPerLine = kLineClocks / kClocksPerCycle;

int mode(const Machine& m) { return m.mem.io[kStat] & 0x03; }

void cycle(Machine& m) { hardware_clocks_step(m, kClocksPerCycle); }

class LcdHolds : public ::testing::Test {
 protected:
  LcdHolds() {
    m->mem.vram.fill(kVramByte);
    m->mem.oam.fill(kOamByte);
    while (mode(*m) == 1) cycle(*m);
  }

  struct Access {
    bool read_open;
    bool write_open;
    bool operator==(const Access&) const = default;
  };

  // Whether a read gives the memory's byte and a write reaches it.
  Access access(uint16_t address) {
    uint8_t& stored = address < 0xA000 ? m->mem.vram[address - 0x8000] : m->mem.oam[address - 0xFE00];
    const uint8_t before = stored;
    const uint8_t read = mem_read(*m, address);
    const bool read_open = read == before;
    if (!read_open) {
      EXPECT_EQ(read, 0xFF) << "a shut memory reads 0xFF";
    }
    mem_write(*m, address, static_cast<uint8_t>(~before));
    const bool write_open = stored != before;
    stored = before;
    return {read_open, write_open};
  }
  bool open(uint16_t address) {
    const Access found = access(address);
    return found.read_open && found.write_open;
  }
  bool shut(uint16_t address) {
    const Access found = access(address);
    return !found.read_open && !found.write_open;
  }

  // The LCD is on from power-on, which leaves it in the last line of the
  // V-blank; the constructor runs it on to the start of line 0.
  std::unique_ptr<Machine> m = test::machine_with_rom({}, nullptr, EmulationProfile::kHardware);
};

// At every cycle of three lines the bus does as the LCD's dot allows: shut
// wherever STAT, as the processor reads it, shows the pixel transfer, and
// at the edges of the modes as the LCD says (a transfer seen a cycle late,
// writes shut a cycle after reads, OAM reads shut from a line's first dot,
// when STAT still shows the mode before).
TEST_F(LcdHolds, OamInModes2And3AndVideoRamInMode3AtEveryCycle) {
  std::set<int> modes;
  for (int i = 0; i < 3 * kCyclesPerLine; ++i) {
    cycle(*m);
    const int seen = io_read(*m, kStat) & 0x03;
    modes.insert(seen);
    SCOPED_TRACE(testing::Message() << "cycle " << i << " mode seen " << seen);
    const Access vram = access(kVramProbe);
    const Access oam = access(kOamProbe);
    EXPECT_EQ(vram, (Access{lcd_vram_readable(*m), lcd_vram_writable(*m)}));
    EXPECT_EQ(oam, (Access{lcd_oam_readable(*m), lcd_oam_writable(*m)}));
    EXPECT_EQ(access(0xFEA0), oam) << "the rest of OAM's page with it";
    if (seen == 3) {
      EXPECT_TRUE(shut(kVramProbe) && shut(kOamProbe));
    }
  }
  EXPECT_EQ(modes, (std::set<int>{0, 2, 3}));
}

TEST_F(LcdHolds, AnLcdSwitchedOffHoldsNothing) {
  while ((io_read(*m, kStat) & 0x03) != 3) cycle(*m);
  ASSERT_TRUE(shut(kVramProbe));
  io_write(*m, kLcdc, 0x11);
  EXPECT_TRUE(open(kVramProbe));
  EXPECT_TRUE(open(kOamProbe));
  for (int i = 0; i < kCyclesPerLine; ++i) {
    cycle(*m);
    ASSERT_TRUE(open(kVramProbe) && open(kOamProbe)) << "mode " << mode(*m);
  }
  io_write(*m, kLcdc, 0x91);
  while ((io_read(*m, kStat) & 0x03) != 3) cycle(*m);
  EXPECT_TRUE(shut(kVramProbe));
}

TEST_F(LcdHolds, VblankHoldsNothing) {
  while (mode(*m) != 1) cycle(*m);
  EXPECT_TRUE(open(kVramProbe));
  EXPECT_TRUE(open(kOamProbe));
}

// The transfer reads video RAM and writes OAM whatever the PPU holds.
TEST_F(LcdHolds, OamDmaIsNotShutOut) {
  for (int i = 0; i < kOamSize; ++i) m->mem.vram[0x100 + i] = static_cast<uint8_t>(i);
  while (mode(*m) != 3) cycle(*m);
  io_write(*m, kDma, 0x81);
  std::set<int> modes;
  for (int i = 0; i < 2 + kOamSize; ++i) {
    cycle(*m);
    modes.insert(mode(*m));
  }
  EXPECT_TRUE(modes.contains(2) && modes.contains(3));
  for (int i = 0; i < kOamSize; ++i) ASSERT_EQ(m->mem.oam[i], i) << "byte " << i;
}

// The search reads entries 2k and 2k + 1 in the k-th machine cycle of mode 2,
// and those it reads while a transfer holds OAM are off the line. A transfer
// started at each cycle of a line: the search of the next lines sees as
// many entries held as the transfer's cycles of holding overlap it.
TEST_F(LcdHolds, TheSearchLosesTheEntriesItReadsWhileATransferHoldsOam) {
  // The transfer reads in the next cycle: it has reads left, or takes over.
  const auto held_during_next_cycle = [](const Machine& machine) {
    return machine.dma.hw.cycles_run < kOamSize || machine.dma.hw.cycles_to_start == 1;
  };
  std::set<int> partly_hidden_lines;
  for (int start = 0; start < kCyclesPerLine; ++start) {
    m = test::machine_with_rom({}, nullptr, EmulationProfile::kHardware);
    while (m->mem.io[kLy] != 10 || mode(*m) != 0) cycle(*m);
    for (int i = 0; i < start; ++i) cycle(*m);
    io_write(*m, kDma, 0xC0);
    std::set<int> expected;
    int search_cycle = -1;  // the cycle of the search under way, -1 outside one seen from its start
    while (m->mem.io[kLy] < 14) {
      const bool held = held_during_next_cycle(*m);
      const int mode_before = mode(*m);
      cycle(*m);
      if (mode(*m) == 2 && mode_before != 2) {
        expected.clear();
        search_cycle = 0;
      }
      if (search_cycle < 0) continue;
      if (mode(*m) == 2) {
        if (held) expected.insert({2 * search_cycle, 2 * search_cycle + 1});
        ++search_cycle;
        continue;
      }
      std::set<int> hidden;
      for (int entry = 0; entry < kOamEntries; ++entry) {
        if (m->lcd.hw.search_hidden.hides(entry)) hidden.insert(entry);
      }
      SCOPED_TRACE(testing::Message() << "started " << start << " cycles into line 10's H-blank, line "
                                      << int(m->mem.io[kLy]));
      EXPECT_EQ(hidden, expected);
      if (!expected.empty() && static_cast<int>(expected.size()) < kOamEntries) {
        partly_hidden_lines.insert(m->mem.io[kLy]);
      }
      search_cycle = -1;
    }
  }
  EXPECT_FALSE(partly_hidden_lines.empty()) << "some transfers began or ended during a search";
}

// A sprite the search took for off the line costs its transfer no fetch.
TEST_F(LcdHolds, TheEntriesTheSearchLosesAreNotFetched) {
  constexpr uint8_t kSpriteLine = 11;
  constexpr int kShortestTransferEnd = 252;
  for (const bool transfer : {false, true}) {
    SCOPED_TRACE(transfer ? "OAM DMA over the line's search" : "no OAM DMA");
    m = test::machine_with_rom({}, nullptr, EmulationProfile::kHardware);
    m->mem.io[kLcdc] |= kLcdcSpritesOn;
    // Entry 0 crosses the line at X 8, in OAM and in the page the transfer copies.
    for (uint8_t* entry : {m->mem.oam.data(), m->mem.wram.data()}) {
      entry[0] = kSpriteLine + 16;
      entry[1] = 8;
    }
    while (m->mem.io[kLy] != kSpriteLine - 1 || mode(*m) != 0) cycle(*m);
    if (transfer) io_write(*m, kDma, 0xC0);
    while (m->mem.io[kLy] != kSpriteLine || m->lcd.hw.phase != LinePhase::kTransfer) cycle(*m);
    EXPECT_EQ(m->lcd.hw.search_hidden.hides(0), transfer);
    EXPECT_EQ(m->lcd.hw.phase_end == kShortestTransferEnd, transfer);
  }
}

}  // namespace
}  // namespace vantor

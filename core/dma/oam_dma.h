// OAM DMA: a write to 0xFF46 copies the 160 bytes of the sprite table from
// the page it names (value << 8). The specified profile copies them through
// the bus within the write. The hardware profile copies one byte per machine
// cycle, starting the second cycle after the write, as the console does:
// meanwhile the bus it reads from carries its bytes and OAM is shut to the
// processor and the PPU (bus_holds_update). A write while a transfer runs
// starts another, which takes over when it reads its first byte.
#pragma once

#include <algorithm>
#include <cstdint>

#include "core/machine.h"
#include "core/timing.h"

namespace vantor {

// A write to 0xFF46: starts the transfer from page, which the DMA register
// holds.
template <ProfileRules Rules>
void oam_dma_start(Machine& machine, uint8_t page);

// Copies bytes first to first + count - 1 of the transfer from page into the
// sprite table: the whole of it at once, or a stretch of it as its cycles
// pass.
template <ProfileRules Rules>
void oam_dma_copy(Machine& machine, uint8_t page, int first, int count);

// Hardware profile: whether a transfer is running or about to start, which
// the clocks must then bring up to date.
inline bool oam_dma_busy(const Machine& machine) { return machine.dma.hw.busy; }

// Hardware profile: the most clocks the transfers can be run on in one go.
// The LCD looks at a running transfer's progress as its modes begin, so
// while one runs or is about to start it goes a machine cycle at a time.
inline int32_t oam_dma_quiet_clocks(const Machine& machine) { return oam_dma_busy(machine) ? 0 : kClockRate; }

// Hardware profile: runs the transfers on by cycles machine cycles.
void oam_dma_run(Machine& machine, int32_t cycles);

// Hardware profile: whether a transfer holds its bus and OAM for the
// processor's accesses in the machine cycle that has just run.
inline bool oam_dma_holds(const Machine& machine) { return machine.dma.hw.cycles_run < kOamDmaCycles; }

// Hardware profile: the machine cycles in which the transfer running has
// read so far, and those in which it will still read from the next one on;
// 0 and 0 when none is running. What the PPU sees of the transfer in the
// cycle about to run.
inline int oam_dma_cycles_read(const Machine& machine) {
  return oam_dma_holds(machine) ? std::min<int>(machine.dma.hw.cycles_run, kOamSize) : 0;
}
inline int oam_dma_cycles_to_read(const Machine& machine) { return std::max(0, kOamSize - machine.dma.hw.cycles_run); }

// Hardware profile: the bus the transfer running now reads from and holds.
inline DmaBus oam_dma_bus(const Machine& machine) {
  constexpr uint8_t kVideoRamFirstPage = 0x80;
  constexpr uint8_t kVideoRamLastPage = 0x9F;
  if (!oam_dma_holds(machine)) return DmaBus::kNone;
  const uint8_t page = machine.dma.hw.page;
  return page >= kVideoRamFirstPage && page <= kVideoRamLastPage ? DmaBus::kVideo : DmaBus::kExternal;
}

// After a save state has been loaded: the transfer's progress as the console
// could hold it, and what it and the LCD hold.
template <ProfileRules Rules>
void oam_dma_restored(Machine& machine);

}  // namespace vantor

// OAM DMA's progress. Only the hardware profile times the transfer; the
// specified profile copies the whole sprite table within the write.
#pragma once

#include <cstdint>

#include "core/bus/memories.h"

namespace vantor {

// The console's two buses outside the processor: the external one (the
// cartridge and work RAM) and video RAM's. A transfer reads from one of them
// and holds it.
enum class DmaBus : uint8_t { kNone, kExternal, kVideo };

// The cycles a transfer's state runs through: the 160 in which it reads a
// byte each, and the one whose start ends its hold. A machine cycle runs on
// before the processor's access in it, so that access in the transfer's last
// cycle still finds the bus and OAM held.
inline constexpr int kOamDmaCycles = kOamSize + 1;

struct OamDmaState {
  // What a transfer has done is a function of the cycles it has run, so
  // oam_dma_run brings it up to date over any number of them in one go.
  struct Hardware {
    // The page the transfer running now reads from, and the machine cycles
    // it has run: kOamDmaCycles once none is running.
    uint8_t page = 0;
    uint8_t cycles_run = kOamDmaCycles;
    // Machine cycles until a transfer written to 0xFF46 reads its first
    // byte, from the page the DMA register holds: 0 when none is waiting.
    // Until then the transfer running before it goes on.
    uint8_t cycles_to_start = 0;
    // The byte the transfer read last: what the bus it reads carries, and so
    // what the processor reads anywhere on that bus meanwhile.
    uint8_t bus_value = 0xFF;
    // Whether a transfer runs or waits to start: what the fields above say,
    // kept apart so that the clocks test one byte. No state holds it.
    bool busy = false;
  };
  Hardware hw;
};

}  // namespace vantor

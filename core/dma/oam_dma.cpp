#include "core/dma/oam_dma.h"

#include <algorithm>

#include "core/bus/bus.h"

namespace vantor {

namespace {

// A written transfer reads its first byte two machine cycles after the
// write's: the cycle after the write readies it.
constexpr uint8_t kCyclesToFirstByte = 2;

// The transfer decodes addresses its own way: the top eighth of the address
// space, which the processor reaches inside the chip (bar the echo of work
// RAM), goes out on the external bus, where work RAM answers it as
// 0xC000-0xDFFF.
constexpr uint16_t kEchoStart = 0xE000;
constexpr uint16_t kEchoDistance = 0x2000;

uint16_t source_address(uint16_t address) {
  return address >= kEchoStart ? static_cast<uint16_t>(address - kEchoDistance) : address;
}

template <ProfileRules Rules>
struct DmaRules;

template <>
struct DmaRules<SpecifiedRules> {
  static void start(Machine& m, uint8_t page) { oam_dma_copy<SpecifiedRules>(m, page, 0, kOamSize); }
  static uint8_t read(Machine& m, uint16_t address) { return mem_read<SpecifiedRules>(m, address); }
  static void restored(Machine&) {}
};

// The transfer reads the memories themselves, whatever the processor may
// reach meanwhile, and its byte is what the bus carries. The byte lands in
// OAM a cycle after its read, which nothing can see while OAM is held: the
// copy is made as the byte is read.
template <>
struct DmaRules<HardwareRules> {
  static void start(Machine& m, uint8_t) {
    m.dma.hw.cycles_to_start = kCyclesToFirstByte;
    m.dma.hw.busy = true;
  }
  static uint8_t read(Machine& m, uint16_t address) {
    m.dma.hw.bus_value = bus_memory_read(m, source_address(address));
    return m.dma.hw.bus_value;
  }
  static void restored(Machine& m) {
    OamDmaState::Hardware& dma = m.dma.hw;
    dma.cycles_run = std::min<uint8_t>(dma.cycles_run, kOamDmaCycles);
    dma.cycles_to_start = std::min(dma.cycles_to_start, kCyclesToFirstByte);
    dma.busy = dma.cycles_to_start != 0 || oam_dma_holds(m);
    bus_holds_update(m);
  }
};

// The transfer running now runs on by up to cycles machine cycles, reading a
// byte in each but the one that ends its hold.
void run_on(Machine& m, int32_t cycles) {
  OamDmaState::Hardware& dma = m.dma.hw;
  if (dma.cycles_run == kOamDmaCycles || cycles <= 0) return;
  const int run = std::min<int32_t>(cycles, kOamDmaCycles - dma.cycles_run);
  const int reads = std::clamp(kOamSize - dma.cycles_run, 0, run);
  oam_dma_copy<HardwareRules>(m, dma.page, dma.cycles_run, reads);
  dma.cycles_run = static_cast<uint8_t>(dma.cycles_run + run);
  if (dma.cycles_run < kOamDmaCycles) return;
  dma.busy = dma.cycles_to_start != 0;
  bus_holds_update(m);
}

// The written transfer takes over from the one running, if any.
void take_over(Machine& m) {
  OamDmaState::Hardware& dma = m.dma.hw;
  dma.cycles_to_start = 0;
  dma.page = m.mem.io[kDma];
  dma.cycles_run = 0;
  bus_holds_update(m);
}

}  // namespace

template <ProfileRules Rules>
void oam_dma_start(Machine& m, uint8_t page) {
  DmaRules<Rules>::start(m, page);
}

template <ProfileRules Rules>
void oam_dma_copy(Machine& m, uint8_t page, int first, int count) {
  const uint16_t source = static_cast<uint16_t>(page << 8);
  for (int i = first; i < first + count; ++i) {
    m.mem.oam[i] = DmaRules<Rules>::read(m, static_cast<uint16_t>(source + i));
  }
}

void oam_dma_run(Machine& m, int32_t cycles) {
  OamDmaState::Hardware& dma = m.dma.hw;
  if (dma.cycles_to_start != 0) {
    const int32_t before = std::min<int32_t>(cycles, dma.cycles_to_start - 1);
    run_on(m, before);
    cycles -= before;
    dma.cycles_to_start = static_cast<uint8_t>(dma.cycles_to_start - before);
    if (cycles <= 0) return;
    take_over(m);
  }
  run_on(m, cycles);
}

template <ProfileRules Rules>
void oam_dma_restored(Machine& m) {
  DmaRules<Rules>::restored(m);
}

template void oam_dma_start<SpecifiedRules>(Machine&, uint8_t);
template void oam_dma_start<HardwareRules>(Machine&, uint8_t);
template void oam_dma_copy<SpecifiedRules>(Machine&, uint8_t, int, int);
template void oam_dma_copy<HardwareRules>(Machine&, uint8_t, int, int);
template void oam_dma_restored<SpecifiedRules>(Machine&);
template void oam_dma_restored<HardwareRules>(Machine&);

}  // namespace vantor

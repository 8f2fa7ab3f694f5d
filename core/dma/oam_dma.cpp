#include "core/dma/oam_dma.h"

#include "core/bus/bus.h"

namespace vantor {

template <ProfileRules Rules>
void oam_dma_start(Machine& m, uint8_t page) {
  oam_dma_copy<Rules>(m, page, 0, kOamSize);
}

template <ProfileRules Rules>
void oam_dma_copy(Machine& m, uint8_t page, int first, int count) {
  const uint16_t source = static_cast<uint16_t>(page << 8);
  for (int i = first; i < first + count; ++i) m.mem.oam[i] = mem_read<Rules>(m, static_cast<uint16_t>(source + i));
}

template void oam_dma_start<SpecifiedRules>(Machine&, uint8_t);
template void oam_dma_start<HardwareRules>(Machine&, uint8_t);
template void oam_dma_copy<SpecifiedRules>(Machine&, uint8_t, int, int);
template void oam_dma_copy<HardwareRules>(Machine&, uint8_t, int, int);

}  // namespace vantor

// OAM DMA: a write to 0xFF46 copies the 160 bytes of the sprite table from
// the page it names (value << 8) through the bus. The copy runs within the
// write, in both profiles.
#pragma once

#include <cstdint>

#include "core/machine.h"

namespace vantor {

// A write to 0xFF46: starts the transfer from page.
template <ProfileRules Rules>
void oam_dma_start(Machine& machine, uint8_t page);

// Copies bytes first to first + count - 1 of the transfer from page into the
// sprite table: the whole of it at once, or a stretch of it as its cycles
// pass.
template <ProfileRules Rules>
void oam_dma_copy(Machine& machine, uint8_t page, int first, int count);

}  // namespace vantor

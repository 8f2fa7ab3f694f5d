#include "video/video_snapshot.h"

#include <algorithm>

#include "core/machine.h"
#include "video/render_tile_row.h"

namespace vantor {

namespace {

void copy_picture(const uint32_t* frame_buffer, std::array<uint32_t, kScreenPixels>& picture) {
  for (int y = 0; y < kScreenHeight; ++y) {
    const uint32_t* row = frame_buffer + y * kFrameWidth + kScreenLeft;
    std::transform(row, row + kScreenWidth, picture.begin() + y * kScreenWidth,
                   [](uint32_t pixel) { return pixel & render::kColourBits; });
  }
}

}  // namespace

void take_video_snapshot(const Machine& machine, const ColorTables& colors, const FrameLines& lines,
                         VideoSnapshot& snapshot) {
  snapshot.vram = machine.mem.vram;
  std::copy_n(machine.mem.oam.begin(), kOamSize, snapshot.oam.begin());
  const IoPage& io = machine.mem.io;
  snapshot.lcdc = io[kLcdc];
  snapshot.scy = io[kScy];
  snapshot.scx = io[kScx];
  snapshot.wy = io[kWy];
  snapshot.wx = io[kWx];
  snapshot.bgp = io[kBgp];
  snapshot.obp0 = io[kObp0];
  snapshot.obp1 = io[kObp1];
  snapshot.lines = lines;
  snapshot.colors = colors;
  if (machine.unsaved.frame_buffer) {
    copy_picture(machine.unsaved.frame_buffer.get(), snapshot.picture);
  } else {
    snapshot.picture.fill(0);
  }
}

}  // namespace vantor

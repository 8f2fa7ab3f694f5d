// A copy of everything the video-memory views need, taken at the end of a
// frame, so that they can draw at their own pace without holding the
// emulation lock while they do.
#pragma once

#include <array>
#include <cstdint>

#include "core/bus/io_registers.h"
#include "core/bus/memories.h"
#include "video/color_tables.h"
#include "video/frame_lines.h"
#include "video/frame_rgb.h"

namespace vantor {

struct Machine;

// The label of the script section a scene ran, as the script writes it,
// "[1f986f2d]", "[default]", or "no section"; NUL-terminated in a buffer that
// needs no allocation, so that a snapshot can carry it.
using SceneSectionText = std::array<char, 16>;

// What the colorization script made of the scene shown, as far as it knows.
struct SceneFacts {
  bool known = false;  // a script is active and has checked a scene
  uint32_t crc = 0;
  SceneSectionText section{};  // the section that ran for it
};

struct VideoSnapshot {
  std::array<uint8_t, kVramSize> vram{};
  std::array<uint8_t, kOamSize> oam{};
  uint8_t lcdc = 0;
  uint8_t scy = 0;
  uint8_t scx = 0;
  uint8_t wy = 0;
  uint8_t wx = 0;
  uint8_t bgp = 0;
  uint8_t obp0 = 0;
  uint8_t obp1 = 0;
  FrameLines lines;
  ColorTables colors;
  SceneFacts scene;
  // The frame's picture, 160 x 144, rows from the top, each pixel 0xRRGGBB.
  std::array<uint32_t, kScreenPixels> picture{};
};

// Copies the machine's video memory, registers and picture, what its lines
// were drawn with and the colour tables into an existing snapshot.
// Allocates nothing, so the emulation thread can call it at the end of every
// frame while a view is open. Leaves `scene` alone: the script that knows it
// lives in a layer above.
void take_video_snapshot(const Machine& machine, const ColorTables& colors, const FrameLines& lines,
                         VideoSnapshot& snapshot);

}  // namespace vantor

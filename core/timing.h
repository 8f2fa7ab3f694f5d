// How fast the console runs: its clock, the length of an LCD line and of a
// frame. Everything that converts between emulated time and real time counts
// from here.
#pragma once

#include <cstdint>

namespace vantor {

inline constexpr int32_t kClockRate = 4194304;  // clock cycles per second
inline constexpr int32_t kClocksPerCycle = 4;   // clock cycles per machine cycle
inline constexpr int32_t kOamSearchClocks = 80;
inline constexpr int32_t kTransferClocks = 172;
inline constexpr int32_t kHblankClocks = 204;
inline constexpr int32_t kLineClocks = kOamSearchClocks + kTransferClocks + kHblankClocks;
inline constexpr int32_t kLinesPerFrame = 154;
inline constexpr int32_t kFirstVblankLine = 144;
inline constexpr int32_t kLastLine = kLinesPerFrame - 1;
inline constexpr int32_t kFrameClocks = kLinesPerFrame * kLineClocks;
inline constexpr double kFramesPerSecond = static_cast<double>(kClockRate) / kFrameClocks;  // about 59.73

}  // namespace vantor

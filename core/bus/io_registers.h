// The I/O page 0xFF00-0xFFFF: where each register sits, and the bits that
// more than one unit reads.
#pragma once

#include <array>
#include <cstdint>

namespace vantor {

using IoPage = std::array<uint8_t, 256>;

// The high RAM between the registers and IE, kept in the I/O page.
inline constexpr uint16_t kHighRamStart = 0xFF80;
inline constexpr uint16_t kHighRamEnd = 0xFFFF;  // IE, one past the last byte

enum IoOffset : uint8_t {
  kP1 = 0x00,
  kSb = 0x01,
  kSc = 0x02,
  kDiv = 0x04,
  kTima = 0x05,
  kTma = 0x06,
  kTac = 0x07,
  kIf = 0x0F,
  kNr10 = 0x10,
  kNr11 = 0x11,
  kNr12 = 0x12,
  kNr13 = 0x13,
  kNr14 = 0x14,
  kNr21 = 0x16,
  kNr22 = 0x17,
  kNr23 = 0x18,
  kNr24 = 0x19,
  kNr30 = 0x1A,
  kNr31 = 0x1B,
  kNr32 = 0x1C,
  kNr33 = 0x1D,
  kNr34 = 0x1E,
  kNr41 = 0x20,
  kNr42 = 0x21,
  kNr43 = 0x22,
  kNr44 = 0x23,
  kNr50 = 0x24,
  kNr51 = 0x25,
  kNr52 = 0x26,
  kWaveRam = 0x30,
  kLcdc = 0x40,
  kStat = 0x41,
  kScy = 0x42,
  kScx = 0x43,
  kLy = 0x44,
  kLyc = 0x45,
  kDma = 0x46,
  kBgp = 0x47,
  kObp0 = 0x48,
  kObp1 = 0x49,
  kWy = 0x4A,
  kWx = 0x4B,
  kIe = 0xFF,
};

// The sound registers and wave RAM, 0xFF10-0xFF3F, belong to the sound unit.
inline constexpr uint8_t kSoundFirstRegister = kNr10;
inline constexpr int kSoundRegisterCount = 0x30;

inline constexpr bool is_sound_register(uint8_t offset) {
  return offset >= kSoundFirstRegister && offset < kSoundFirstRegister + kSoundRegisterCount;
}

// LCDC bits.
enum LcdcBit : uint8_t {
  kLcdcBackgroundOn = 0x01,
  kLcdcSpritesOn = 0x02,
  kLcdcTallSprites = 0x04,
  kLcdcBackgroundMapHigh = 0x08,
  kLcdcUnsignedTiles = 0x10,
  kLcdcWindowOn = 0x20,
  kLcdcWindowMapHigh = 0x40,
  kLcdcDisplayOn = 0x80,
};

// STAT bits above the mode: the LY=LYC flag and the interrupt selections.
enum StatBit : uint8_t {
  kStatCoincidence = 0x04,
  kStatHblankSelect = 0x08,
  kStatVblankSelect = 0x10,
  kStatOamSelect = 0x20,
  kStatLycSelect = 0x40,
};

// IF and IE bits.
enum Interrupt : uint8_t {
  kIntVblank = 0x01,
  kIntLcdStat = 0x02,
  kIntTimer = 0x04,
  kIntSerial = 0x08,
  kIntJoypad = 0x10,
};

}  // namespace vantor

// The one emulated Game Boy: every register, memory and counter of the console,
// gathered in one object so that tests can build as many machines as they like.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "colorize/script_state.h"
#include "sound/sound_unit.h"
#include "video/color_tables.h"

namespace vantor {

// Offsets of the registers in the I/O page 0xFF00-0xFFFF.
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

// IF and IE bits.
enum Interrupt : uint8_t {
  kIntVblank = 0x01,
  kIntLcdStat = 0x02,
  kIntTimer = 0x04,
  kIntSerial = 0x08,
  kIntJoypad = 0x10,
};

// Flag bits of F.
enum Flag : uint8_t { kFlagZ = 0x80, kFlagN = 0x40, kFlagH = 0x20, kFlagC = 0x10 };

// Register pairs; the 8-bit registers are the bytes of these words
// (C is the low byte of BC, F the low byte of AF, and so on).
struct CpuRegisters {
  uint16_t bc = 0;
  uint16_t de = 0;
  uint16_t hl = 0;
  uint16_t af = 0;
  uint16_t pc = 0;
  uint16_t sp = 0;
};

struct Machine;
using CartRead = uint8_t (*)(Machine&, uint16_t address);
using CartWrite = void (*)(Machine&, uint16_t address, uint8_t value);

inline constexpr int kFrameWidth = 256;   // pixels per frame_buffer row
inline constexpr int kFrameHeight = 144;  // rows of frame_buffer
inline constexpr int kScreenWidth = 160;
inline constexpr int kScreenLeft = 8;     // column of screen pixel x = 0
inline constexpr int kCartRamCapacity = 32768;

// What the machine reports to whoever hosts it; kept apart from the emulated
// state so that nothing of it ends up in a save state.
struct Host {
  // Each byte the game sends on the link port (written to SB, then 0x81 to SC).
  std::function<void(uint8_t)> serial_out;
};

struct Machine {
  CpuRegisters cpu_registers;
  uint8_t ime = 0;
  uint8_t halted = 0;

  std::unique_ptr<uint8_t[]> rom_image;
  uint32_t rom_image_size = 0;  // bytes in rom_image (the raised file size)

  std::array<uint8_t, 8192> vram{};
  std::array<uint8_t, kCartRamCapacity> cart_ram{};
  std::array<uint8_t, 8192> wram{};
  std::array<uint8_t, 256> oam{};
  std::array<uint8_t, 256> io{};

  // Where the bus reads each 4 KiB page of the address space: the page's
  // first byte, or null for a page read through its handlers (the I/O page,
  // and the ROM of a machine without a loaded cartridge). map_read_pages
  // keeps it in step with rom_image and the selected banks.
  std::array<const uint8_t*, 16> read_pages{};

  // Cartridge banking state.
  uint32_t rom_size = 0;
  uint32_t cart_ram_size = 0;
  uint8_t rom_bank = 0;
  uint8_t ram_bank = 0;
  uint8_t mbc1_mode = 0;
  uint8_t ram_enabled = 0;
  CartRead cart_read = nullptr;
  CartWrite cart_write = nullptr;

  // Timing and frame state.
  int32_t div_counter = 0;
  int32_t tima_counter = 0;
  int32_t frame_done = 0;
  int32_t lcd_counter = 0;
  uint8_t window_line = 0;
  std::unique_ptr<uint32_t[]> frame_buffer;  // kFrameHeight rows of kFrameWidth pixels

  // Written by the user-interface thread, read by the emulation thread.
  std::atomic<uint8_t> joypad_state{0};

  std::string rom_path;

  ColorTables colors;
  ScriptState script;
  SoundUnit sound;
  Host host;

  // Set while the processor sits on an opcode it cannot execute, so that the
  // report is printed once rather than at every step.
  uint16_t reported_opcode_address = 0;
  bool unimplemented_reported = false;

  Machine();
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  uint8_t a() const { return static_cast<uint8_t>(cpu_registers.af >> 8); }
  uint8_t f() const { return static_cast<uint8_t>(cpu_registers.af); }
};

}  // namespace vantor

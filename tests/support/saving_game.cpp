#include "support/saving_game.h"

#include <algorithm>

#include "support/test_support.h"

namespace vantor::test {

namespace {

constexpr size_t kProgram = 0x150;

// Hand-assembled, from 0x150; wait_frame is at 0x18F.
const std::vector<uint8_t> kProgramBytes = {
    0xF3,              // 150 di
    0x31, 0xFE, 0xFF,  // 151 ld sp,fffe
    0xAF,              // 154 xor a
    0xE0, 0x80,        // 155 ldh (80),a: save number 0
    0x06, 0x28,        // 157 main: ld b,40
    0xCD, 0x8F, 0x01,  // 159 idle: call wait_frame
    0x05,              // 15c dec b
    0x20, 0xFA,        // 15d jr nz,idle
    0xF0, 0x80,        // 15f ldh a,(80)
    0x3C,              // 161 inc a
    0xE0, 0x80,        // 162 ldh (80),a: the next save number
    0x16, 0x00,        // 164 ld d,0: bank 0
    0x3E, 0x0A,        // 166 bank: ld a,0a
    0xEA, 0x00, 0x00,  // 168 ld (0000),a: RAM on
    0x7A,              // 16b ld a,d
    0xEA, 0x00, 0x40,  // 16c ld (4000),a: RAM bank d
    0x21, 0x00, 0xA0,  // 16f ld hl,a000
    0x01, 0x00, 0x20,  // 172 ld bc,2000
    0xF0, 0x80,        // 175 fill: ldh a,(80)
    0x22,              // 177 ld (hl+),a
    0x0B,              // 178 dec bc
    0x78,              // 179 ld a,b
    0xB1,              // 17a or c
    0x20, 0xF8,        // 17b jr nz,fill
    0xAF,              // 17d xor a
    0xEA, 0x00, 0x00,  // 17e ld (0000),a: RAM off
    0xCD, 0x8F, 0x01,  // 181 call wait_frame
    0xCD, 0x8F, 0x01,  // 184 call wait_frame
    0x14,              // 187 inc d
    0x7A,              // 188 ld a,d
    0xFE, 0x04,        // 189 cp 4
    0x20, 0xD9,        // 18b jr nz,bank
    0x18, 0xC8,        // 18d jr main
    0xF0, 0x44,        // 18f wait_frame: ldh a,(LY)
    0xFE, 0x90,        // 191 cp 144
    0x20, 0xFA,        // 193 jr nz,wait_frame
    0xF0, 0x44,        // 195 ldh a,(LY)
    0xFE, 0x90,        // 197 cp 144
    0x28, 0xFA,        // 199 jr z,195
    0xC9,              // 19b ret
};

}  // namespace

std::vector<uint8_t> saving_game_rom() {
  RomSpec spec;
  spec.code = {0x00, 0xC3, 0x50, 0x01};  // nop; jp 0150
  spec.type = 0x13;                      // MBC3 with RAM and battery
  spec.ram_code = 0x03;                  // 32 KiB
  std::vector<uint8_t> rom = make_rom(spec);
  std::copy(kProgramBytes.begin(), kProgramBytes.end(), rom.begin() + kProgram);
  return rom;
}

bool holds_one_whole_save(const std::vector<uint8_t>& bytes) {
  return bytes.size() == kSavingGameRamSize &&
         std::all_of(bytes.begin(), bytes.end(), [&](uint8_t byte) { return byte == bytes.front(); });
}

}  // namespace vantor::test

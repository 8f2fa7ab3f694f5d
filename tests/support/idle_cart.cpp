#include "support/idle_cart.h"

#include <cstddef>

#include "support/test_support.h"

namespace vantor::test {

namespace {

struct CodeBlock {
  uint16_t address;
  std::vector<uint8_t> bytes;
};

const CodeBlock kVblankVector = {0x0040, {0xC3, 0x00, 0x02}};  // JP 0x0200
const CodeBlock kTimerVector = {0x0050, {0xC3, 0x20, 0x02}};   // JP 0x0220

const CodeBlock kMain = {0x0150,
                         {
                             0xF3,              // 0150 DI
                             0x31, 0xFE, 0xFF,  // 0151 LD SP,0xFFFE
                             0xAF,              // 0154 XOR A
                             0xE0, 0x40,        // 0155 LDH (LCDC),A      LCD off while VRAM is filled
                             0x21, 0x10, 0x80,  // 0157 LD HL,0x8010      tiles 1 and 2
                             0x11, 0x40, 0x02,  // 015A LD DE,0x0240
                             0x06, 0x20,        // 015D LD B,32
                             0x1A,              // 015F copy: LD A,(DE)
                             0x22,              // 0160 LD (HL+),A
                             0x13,              // 0161 INC DE
                             0x05,              // 0162 DEC B
                             0x20, 0xFA,        // 0163 JR NZ,copy
                             0x21, 0x00, 0x98,  // 0165 LD HL,0x9800      background map: tiles 0-3 in turn
                             0x7D,              // 0168 fill: LD A,L
                             0xE6, 0x03,        // 0169 AND 3
                             0x22,              // 016B LD (HL+),A
                             0x7C,              // 016C LD A,H
                             0xFE, 0x9C,        // 016D CP 0x9C
                             0x20, 0xF7,        // 016F JR NZ,fill
                             0x21, 0x00, 0xFE,  // 0171 LD HL,0xFE00      sprite 0: Y 80, X 40, tile 2
                             0x3E, 0x50,        // 0174 LD A,80
                             0x22,              // 0176 LD (HL+),A
                             0x3E, 0x28,        // 0177 LD A,40
                             0x22,              // 0179 LD (HL+),A
                             0x3E, 0x02,        // 017A LD A,2
                             0x77,              // 017C LD (HL),A
                             0x3E, 0xE4,        // 017D LD A,0xE4
                             0xE0, 0x47,        // 017F LDH (BGP),A
                             0xE0, 0x48,        // 0181 LDH (OBP0),A
                             0x3E, 0x04,        // 0183 LD A,0x04
                             0xE0, 0x07,        // 0185 LDH (TAC),A       timer on, 1024 clocks per count
                             0x3E, 0x05,        // 0187 LD A,0x05
                             0xE0, 0xFF,        // 0189 LDH (IE),A        V-blank and timer
                             0xAF,              // 018B XOR A
                             0xE0, 0x0F,        // 018C LDH (IF),A
                             0x3E, 0x93,        // 018E LD A,0x93
                             0xE0, 0x40,        // 0190 LDH (LCDC),A      LCD, background and sprites on
                             0xFB,              // 0192 EI
                             0x76,              // 0193 idle: HALT
                             0x18, 0xFD,        // 0194 JR idle
                         }};

const CodeBlock kVblankHandler = {0x0200,
                                  {
                                      0xF5,              // 0200 PUSH AF
                                      0xE5,              // 0201 PUSH HL
                                      0xF0, 0x43,        // 0202 LDH A,(SCX)
                                      0x3C,              // 0204 INC A
                                      0xE0, 0x43,        // 0205 LDH (SCX),A
                                      0x21, 0x01, 0xFE,  // 0207 LD HL,0xFE01
                                      0x34,              // 020A INC (HL)          sprite 0 one pixel right
                                      0xF0, 0x80,        // 020B LDH A,(0x80)
                                      0x3C,              // 020D INC A
                                      0xE0, 0x80,        // 020E LDH (0x80),A      frame count
                                      0xE1,              // 0210 POP HL
                                      0xF1,              // 0211 POP AF
                                      0xD9,              // 0212 RETI
                                  }};

const CodeBlock kTimerHandler = {0x0220,
                                 {
                                     0xF5,        // 0220 PUSH AF
                                     0xF0, 0x42,  // 0221 LDH A,(SCY)
                                     0x3C,        // 0223 INC A
                                     0xE0, 0x42,  // 0224 LDH (SCY),A
                                     0xF1,        // 0226 POP AF
                                     0xD9,        // 0227 RETI
                                 }};

// Tile 1: a fine checker of colours 1 and 2; tile 2: a box in colour 3.
const CodeBlock kTiles = {
    0x0240,
    {
        0xAA, 0x55, 0x55, 0xAA, 0xAA, 0x55, 0x55, 0xAA, 0xAA, 0x55, 0x55, 0xAA, 0xAA, 0x55, 0x55, 0xAA,
        0xFF, 0xFF, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0x81, 0xFF, 0xFF,
    }};

void place(std::vector<uint8_t>& rom, const CodeBlock& block) {
  for (size_t i = 0; i < block.bytes.size(); ++i) rom[block.address + i] = block.bytes[i];
}

}  // namespace

std::vector<uint8_t> make_idle_cart() {
  RomSpec spec;
  spec.title = "IDLE";
  spec.code = {0x00, 0xC3, 0x50, 0x01};  // 0100 NOP; JP 0x0150, over the header
  std::vector<uint8_t> rom = make_rom(spec);
  for (const CodeBlock* block : {&kVblankVector, &kTimerVector, &kMain, &kVblankHandler, &kTimerHandler, &kTiles}) {
    place(rom, *block);
  }
  return rom;
}

}  // namespace vantor::test

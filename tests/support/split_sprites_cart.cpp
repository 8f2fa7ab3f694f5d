#include "support/split_sprites_cart.h"

#include <algorithm>

#include "support/test_support.h"

namespace vantor::test {

namespace {

constexpr uint16_t kMainAddress = 0x0150;
const std::vector<uint8_t> kMain = {
    0xF3,              // 0150 DI
    0x31, 0xFE, 0xFF,  // 0151 LD SP,0xFFFE
    0xAF,              // 0154 XOR A
    0xE0, 0x40,        // 0155 LDH (LCDC),A      LCD off while VRAM and OAM are filled
    0x21, 0x10, 0x80,  // 0157 LD HL,0x8010      tiles 1 and 2: colour 3 all over
    0x3E, 0xFF,        // 015A LD A,0xFF
    0x06, 0x20,        // 015C LD B,32
    0x22,              // 015E fill: LD (HL+),A
    0x05,              // 015F DEC B
    0x20, 0xFC,        // 0160 JR NZ,fill
    0x21, 0x00, 0xFE,  // 0162 LD HL,0xFE00      sprites 0 and 1 from the table
    0x11, 0x40, 0x02,  // 0165 LD DE,0x0240
    0x06, 0x08,        // 0168 LD B,8
    0x1A,              // 016A copy: LD A,(DE)
    0x22,              // 016B LD (HL+),A
    0x13,              // 016C INC DE
    0x05,              // 016D DEC B
    0x20, 0xFA,        // 016E JR NZ,copy
    0x3E, 0xE4,        // 0170 LD A,0xE4
    0xE0, 0x47,        // 0172 LDH (BGP),A
    0xE0, 0x48,        // 0174 LDH (OBP0),A
    0x3E, 0x93,        // 0176 frame: LD A,0x93
    0xE0, 0x40,        // 0178 LDH (LCDC),A      LCD, background and sprites on
    0xF0, 0x44,        // 017A top: LDH A,(LY)
    0xFE, 0x48,        // 017C CP 72
    0x20, 0xFA,        // 017E JR NZ,top
    0x3E, 0x91,        // 0180 LD A,0x91
    0xE0, 0x40,        // 0182 LDH (LCDC),A      sprites off from line 72 down
    0xF0, 0x44,        // 0184 bottom: LDH A,(LY)
    0xFE, 0x90,        // 0186 CP 144
    0x20, 0xFA,        // 0188 JR NZ,bottom
    0x18, 0xEA,        // 018A JR frame
};

// OAM entries 0 and 1: Y, X, tile, attributes.
constexpr uint16_t kSpritesAddress = 0x0240;
const std::vector<uint8_t> kSprites = {
    16 + kShownSpriteLine,  8 + kSplitSpriteX, 1, 0,  //
    16 + kHiddenSpriteLine, 8 + kSplitSpriteX, 2, 0,
};

}  // namespace

std::vector<uint8_t> make_split_sprites_cart() {
  RomSpec spec;
  spec.title = "SPLIT";
  spec.code = {0x00, 0xC3, 0x50, 0x01};  // 0100 NOP; JP 0x0150, over the header
  std::vector<uint8_t> rom = make_rom(spec);
  std::copy(kMain.begin(), kMain.end(), rom.begin() + kMainAddress);
  std::copy(kSprites.begin(), kSprites.end(), rom.begin() + kSpritesAddress);
  return rom;
}

}  // namespace vantor::test

// The colour rules on a game of their own: one picture in two tile slots,
// shown on the background and as sprites, under a status bar drawn by the
// window, while the game writes another picture into one slot in the middle
// of every frame. Each kind of rule is seen doing what it says.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/bus/io_registers.h"
#include "core/cart/cart_type.h"
#include "examples/assembler.h"
#include "support/game_boy_fixture.h"
#include "video/lcd_layout.h"

namespace vantor {
namespace {

using demo::Assembler;
using demo::Cond;
using demo::R16;
using demo::R8;

constexpr uint16_t io(IoOffset offset) { return static_cast<uint16_t>(0xFF00 | offset); }

// Eight rows of colour numbers, all alike, as the tile's 16 bytes.
std::vector<uint8_t> tile_of(const std::string& row) {
  std::vector<uint8_t> bytes;
  for (int line = 0; line < 8; ++line) {
    uint8_t low = 0;
    uint8_t high = 0;
    for (int pixel = 0; pixel < 8; ++pixel) {
      const int number = row[pixel] - '0';
      low |= static_cast<uint8_t>((number & 1) << (7 - pixel));
      high |= static_cast<uint8_t>((number >> 1) << (7 - pixel));
    }
    bytes.push_back(low);
    bytes.push_back(high);
  }
  return bytes;
}

const std::string kRingRow = "12333321";  // the picture of both slots
const std::string kBarRow = "22222222";   // slot 2's second picture, from line 72 on
const std::string kLetterRow = "33333333";

// The same text in the hex form a script writes.
std::string hex_of(const std::string& row) {
  std::string text;
  for (const uint8_t byte : tile_of(row)) {
    static const char kDigits[] = "0123456789abcdef";
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

// Tiles 1 and 2 show the ring in columns 0-3 and 4-7 of map rows 0-15; the
// window's first row, over the last eight lines, holds tile 1 and the letter
// tile 3. Sprite 0 shows tile 2 through OBP0, sprite 1 tile 1 through OBP1,
// both on lines 40-47. Every frame, slot 2 gets the ring back in V-blank and
// the bar once line 72 begins.
std::vector<uint8_t> rules_rom() {
  Assembler a(32768);
  a.org(0x0100);
  a.nop();
  a.jp("start");
  a.org(0x0150);
  a.label("start");
  const auto copy = [&a](const std::string& from, uint16_t to, uint16_t count) {
    a.ld(R16::HL, from);
    a.ld(R16::DE, to);
    a.ld(R16::BC, count);
    a.call("copy");
  };
  copy("ring", 0x8010, 16);
  copy("ring", 0x8020, 16);
  copy("letter", 0x8030, 16);
  copy("map", 0x9800, 16 * kMapWidth);
  copy("bar_map", 0x9C00, 2);
  copy("sprites", 0xFE00, 8);
  for (const auto& [offset, value] :
       {std::pair{kWy, 136}, {kWx, 7}, {kBgp, 0xE4}, {kObp0, 0xE4}, {kObp1, 0xE4}, {kLcdc, 0xF3}}) {
    a.ld(R8::A, static_cast<uint8_t>(value));
    a.ldh_at_a(io(offset));
  }
  a.label("frame");
  a.ld(R8::B, 144);
  a.call("wait_line");
  copy("ring", 0x8020, 16);
  a.ld(R8::B, 72);
  a.call("wait_line");
  copy("bar", 0x8020, 16);
  a.jr("frame");

  a.label("wait_line");
  a.ldh_a_at(io(kLy));
  a.cp(R8::B);
  a.jr(Cond::NZ, "wait_line");
  a.ret();

  copy_routine(a, "copy");

  a.label("ring");
  a.db(tile_of(kRingRow));
  a.label("bar");
  a.db(tile_of(kBarRow));
  a.label("letter");
  a.db(tile_of(kLetterRow));
  a.label("map");
  std::vector<uint8_t> map;
  for (int row = 0; row < 16; ++row) {
    std::vector<uint8_t> entries(kMapWidth, 0);
    std::fill_n(entries.begin(), 4, 1);
    std::fill_n(entries.begin() + 4, 4, 2);
    map.insert(map.end(), entries.begin(), entries.end());
  }
  a.db(map);
  a.label("bar_map");
  a.db(std::vector<uint8_t>{1, 3});
  a.label("sprites");
  a.db(std::vector<uint8_t>{40 + 16, 80 + 8, 2, 0, 40 + 16, 100 + 8, 1, kSpritePalette1});

  std::vector<uint8_t> image = a.image();
  const std::string title = "RULES";
  std::copy(title.begin(), title.end(), image.begin() + kHeaderTitle);
  return image;
}

// Palette p draws shade s as rgb(p, s, 0), so that a pixel tells both.
std::string palettes() {
  std::string text;
  for (int p = 1; p <= 9; ++p) {
    text += "setpalette " + std::to_string(p);
    for (int shade = 0; shade < 4; ++shade)
      text += ", rgb(" + std::to_string(p) + ", " + std::to_string(shade) + ", 0)";
    text += "\n";
  }
  return text;
}

struct Drawn {
  int palette;
  int shade;
  bool operator==(const Drawn&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Drawn& drawn) {
  return out << "palette " << drawn.palette << " shade " << drawn.shade;
}

// Where to look, and what each place shows in the tables' palettes.
struct Places {
  Drawn slot1;            // background, line 4
  Drawn slot2;            // background, line 4: the ring
  Drawn slot2_rewritten;  // background, line 100: the bar
  Drawn bar_slot1;        // the window's ring
  Drawn bar_letter;       // the window's letter
  Drawn sprite_obp0;      // tile 2
  Drawn sprite_obp1;      // tile 1
};

struct RulesCase {
  const char* name;
  std::string rules;  // after the palettes, in init
  Places expected;
};

const std::string kTileRules = "addtilerule 1, 1\naddtilerule 2, 2\naddtilerule 3, 3\n";
const std::string kRingRule = "addtiledatarule \"" + hex_of(kRingRow) + "\", 4\n";

const RulesCase kCases[] = {
    {"TileNumberRulesAlone", kTileRules, {{1, 3}, {2, 3}, {2, 2}, {1, 3}, {3, 3}, {2, 3}, {1, 3}}},
    {"ADataRuleWinsOverTheTileNumbersOfBothSlotsOnEveryLayer",
     kTileRules + kRingRule,
     {{4, 3}, {4, 3}, {2, 2}, {4, 3}, {3, 3}, {4, 3}, {4, 3}}},
    {"TheSlotWrittenMidFrameTakesItsNewPicturesRuleFromTheNextLines",
     kTileRules + kRingRule + "addtiledatarule L \"" + std::string(64, '2') + "\", 5\n",
     {{4, 3}, {4, 3}, {5, 2}, {4, 3}, {3, 3}, {4, 3}, {4, 3}}},
    {"SpriteRulesColourTheSpritesApartByTileAndRegister",
     kTileRules + kRingRule + "addspriterule 2, 6\naddspriterule 1, 7, obp1\naddspriterule 1, 8, obp0\n",
     {{4, 3}, {4, 3}, {2, 2}, {4, 3}, {3, 3}, {6, 3}, {7, 3}}},
    {"AScreenRuleColoursTheStatusBarOverEveryOtherRule",
     kTileRules + kRingRule + "addscreenrule 19, 17, 0, 17, 9\n",
     {{4, 3}, {4, 3}, {2, 2}, {9, 3}, {9, 3}, {4, 3}, {4, 3}}},
    {"ADataTileReplacesThePictureOverTheTileNumbersCustomTile",
     kTileRules + "settilesetdata 0, L \"" + std::string(64, '1') + "\"\nsettile 1, 2, 5\nsettiledatatile \"" +
         hex_of(kRingRow) + "\", 0\n",
     {{1, 1}, {2, 1}, {2, 0}, {1, 1}, {3, 3}, {2, 1}, {1, 1}}},
};

void PrintTo(const RulesCase& rules_case, std::ostream* out) { *out << rules_case.name; }

class RulesRom : public ::testing::TestWithParam<RulesCase> {};

TEST_P(RulesRom, EachRuleColoursWhatItSays) {
  test::TempDir dir;
  test::write_text(dir.file("RULES.pal.ini"), "init:\n" + palettes() + GetParam().rules + "end\n");
  const std::unique_ptr<GameBoy> game_boy = test::game_boy_with_image(dir, rules_rom(), "rules.gb");
  for (int frame = 0; frame < 3; ++frame) run_frame(*game_boy, true);
  ASSERT_EQ(game_boy->script.interpreter.lexer.first_error(), "");
  const auto at = [&game_boy](int x, int y) {
    const uint32_t pixel = game_boy->machine.unsaved.frame_buffer[y * kFrameWidth + kScreenLeft + x];
    return Drawn{static_cast<int>((pixel >> 16) & 0xFF), static_cast<int>((pixel >> 8) & 0xFF)};
  };
  // Column 2 of each picture has colour number 3; the bar is 2 throughout.
  const Places& expected = GetParam().expected;
  EXPECT_EQ(at(2, 4), expected.slot1) << "background, slot 1";
  EXPECT_EQ(at(34, 4), expected.slot2) << "background, slot 2 before line 72";
  EXPECT_EQ(at(34, 100), expected.slot2_rewritten) << "background, slot 2 after line 72";
  EXPECT_EQ(at(2, 140), expected.bar_slot1) << "status bar, slot 1";
  EXPECT_EQ(at(10, 140), expected.bar_letter) << "status bar, the letter";
  EXPECT_EQ(at(82, 44), expected.sprite_obp0) << "sprite of tile 2 through OBP0";
  EXPECT_EQ(at(102, 44), expected.sprite_obp1) << "sprite of tile 1 through OBP1";
}

INSTANTIATE_TEST_SUITE_P(ColourRules, RulesRom, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vantor

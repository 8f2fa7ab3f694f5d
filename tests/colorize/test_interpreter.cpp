// Running scripts: control flow, the commands and their errors.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "colorize/interpreter.h"
#include "support/script_sinks.h"
#include "support/test_support.h"
#include "video/screen_inspect.h"

namespace vantor {
namespace {

std::vector<int> crc_tile_list(const ColorTables& tables) {
  std::vector<int> tiles;
  for (int tile = 0; tile < kTileCount; ++tile) {
    if ((tables.crc_tiles[tile / 8] >> (tile % 8)) & 1) tiles.push_back(tile);
  }
  return tiles;
}

// The map cells in crc_map_cells, as (map, column, row).
std::vector<std::array<int, 3>> crc_map_cell_list(const ColorTables& tables) {
  std::vector<std::array<int, 3>> cells;
  for (int cell = 0; cell < kMapCellCount; ++cell) {
    if (crc_map_cell_selected(tables, cell))
      cells.push_back({cell / kMapCells, cell % kMapWidth, cell % kMapCells / kMapWidth});
  }
  return cells;
}

// Tiles whose palette is not 0, as (tile, palette) pairs.
std::vector<std::pair<int, int>> palette_rules(const ColorTables& tables) {
  std::vector<std::pair<int, int>> rules;
  for (int tile = 0; tile < kTileCount; ++tile) {
    if (tables.tile_palette[tile] != 0) rules.emplace_back(tile, tables.tile_palette[tile]);
  }
  return rules;
}

// Tiles with a custom tile, as (tile, custom tile) pairs.
std::vector<std::pair<int, int>> custom_rules(const ColorTables& tables) {
  std::vector<std::pair<int, int>> rules;
  for (int tile = 0; tile < kTileCount; ++tile) {
    if (tables.tile_custom[tile] != kNoCustomTile) rules.emplace_back(tile, tables.tile_custom[tile]);
  }
  return rules;
}

bool custom_tiles_blank(const ColorTables& tables) {
  for (const auto& tile : tables.custom_tiles) {
    for (const uint8_t byte : tile) {
      if (byte != 0) return false;
    }
  }
  return true;
}

bool palettes_blank(const ColorTables& tables) {
  for (const Palette& palette : tables.color_palettes) {
    if (palette != Palette{}) return false;
  }
  return true;
}

// The data rules, as (first byte of the picture, palette, custom tile), in
// the order they were made.
using DataRules = std::vector<std::tuple<int, int, int>>;
DataRules data_rules(const ColorTables& tables) {
  DataRules rules;
  for (int16_t index = 0; index < tables.data_rules.size(); ++index) {
    const TileDataRule& rule = tables.data_rules[index];
    rules.emplace_back(rule.data[0], rule.palette, rule.custom);
  }
  return rules;
}

// The sprite rules, as (palette register, tile, palette).
using SpriteRules = std::vector<std::tuple<int, int, int>>;
SpriteRules sprite_rules(const ColorTables& tables) {
  SpriteRules rules;
  for (int palette_register = 0; palette_register < kSpritePaletteRegisters; ++palette_register) {
    for (int tile = 0; tile < kSpriteTileCount; ++tile) {
      const int palette = tables.sprite_palette[palette_register][tile];
      if (palette != kNoRule) rules.emplace_back(palette_register, tile, palette);
    }
  }
  return rules;
}

// The screen rules, as (column, row, palette), row by row.
using ScreenRules = std::vector<std::tuple<int, int, int>>;
ScreenRules screen_rules(const ColorTables& tables) {
  ScreenRules rules;
  for (int cell = 0; cell < kScreenColumns * kScreenRows; ++cell) {
    const int palette = tables.screen_palette[cell];
    if (palette != kNoRule) rules.emplace_back(cell % kScreenColumns, cell / kScreenColumns, palette);
  }
  return rules;
}

// Nothing but the state every run starts from: no crc tiles, no palettes,
// no custom tiles, no rules.
void expect_untouched(const ColorTables& tables) {
  EXPECT_TRUE(crc_tile_list(tables).empty());
  EXPECT_TRUE(crc_map_cell_list(tables).empty());
  EXPECT_TRUE(palette_rules(tables).empty());
  EXPECT_TRUE(custom_rules(tables).empty());
  EXPECT_TRUE(palettes_blank(tables));
  EXPECT_TRUE(custom_tiles_blank(tables));
  EXPECT_TRUE(data_rules(tables).empty());
  EXPECT_TRUE(sprite_rules(tables).empty());
  EXPECT_TRUE(screen_rules(tables).empty());
}

class ScriptRunner {
 public:
  ScriptRunner() {
    colorize_reset(colors);
    colors.color_palettes[0] = {};
    test::write_boxes_into(host, shown);
    interpreter.lexer.set_host(host);
  }

  int run(const std::string& text, std::string_view label = "init") {
    test::write_text(path(), text);
    return script_run(interpreter, colors, label, path());
  }

  std::string path() const { return dir.file("game.pal.ini").string(); }
  const ColorTables& tables() const { return colors; }
  const Lexer& lexer() const { return interpreter.lexer; }

  test::TempDir dir;
  ColorTables colors;
  ScriptHost host;
  std::string shown;  // every box, "title: text" a line
  ScriptInterpreter interpreter;
};

// Comment lines, as many as asked.
std::string many_lines(int count) {
  std::string text;
  for (int line = 0; line < count; ++line) text += "#\n";
  return text;
}

struct ScriptCase {
  std::string name;
  std::string body;   // follows the line "init:"
  std::string error;  // the error shown, or empty
  std::function<void(const ColorTables&)> check;
};

void PrintTo(const ScriptCase& script_case, std::ostream* out) { *out << script_case.name; }

class ScriptLines : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(ScriptLines, ChangeTheTablesOrReportTheirError) {
  ScriptRunner runner;
  EXPECT_EQ(runner.run("init:\n" + GetParam().body), 1);
  EXPECT_EQ(runner.lexer().first_error(), GetParam().error) << GetParam().body;
  GetParam().check(runner.tables());
}

using Pairs = std::vector<std::pair<int, int>>;

std::string pixel_rows(const std::string& row) {
  std::string rows;
  for (int index = 0; index < 8; ++index) rows += row + " ";
  return rows;
}

const ScriptCase kScriptCases[] = {
    {"CrcTilesSingleAndRangeInEitherOrder", "addtilecrc 5\naddtilecrc 9, 7\n", "",
     [](const ColorTables& t) {
       EXPECT_EQ(crc_tile_list(t), (std::vector<int>{5, 7, 8, 9}));
     }},
    {"CrcTileExtraTokensIgnored", "addtilecrc 1 2 3\n", "",
     [](const ColorTables& t) { EXPECT_EQ(crc_tile_list(t), std::vector<int>{1}); }},
    {"CrcTileLastIndex", "addtilecrc 383\n", "", [](const ColorTables& t) { EXPECT_EQ(t.crc_tiles[47], 0x80); }},
    {"MapCrcRectangleWithItsCornersInEitherOrder", "addmapcrc 1, 5, 3, 4, 2\n", "",
     [](const ColorTables& t) {
       EXPECT_EQ(crc_map_cell_list(t), (std::vector<std::array<int, 3>>{{1, 4, 2}, {1, 5, 2}, {1, 4, 3}, {1, 5, 3}}));
       EXPECT_TRUE(crc_tile_list(t).empty());
     }},
    {"MapCrcLastCellWithDovarid", "dovarid.addmapcrc 1, 31, 31, 31, 31\n", "",
     [](const ColorTables& t) { EXPECT_EQ(t.crc_map_cells.back(), 0x80); }},
    {"MapCrcMapOutOfRange", "addmapcrc 2, 0, 0, 1, 1\n", "At line 2, col 11: invalid map number (0 < m < 2)",
     expect_untouched},
    {"MapCrcColumnOutOfRange", "addmapcrc 0, 0, 0, 32, 1\n",
     "At line 2, col 20: invalid map column number (0 < x < 32)", expect_untouched},
    {"MapCrcRowOutOfRange", "addmapcrc 0, 0, 40, 1, 1\n", "At line 2, col 17: invalid map row number (0 < y < 32)",
     expect_untouched},
    {"MapCrcMissingCorner", "addmapcrc 0, 0, 0, 1\n", "At line 2, col 21: comma expected, not end of line",
     expect_untouched},
    {"TileRuleRangeInEitherOrder", "addtilerule 10, 3, 2\n", "",
     [](const ColorTables& t) {
       Pairs expected;
       for (int tile = 3; tile <= 10; ++tile) expected.emplace_back(tile, 2);
       EXPECT_EQ(palette_rules(t), expected);
     }},
    {"TileRuleSingleTile", "addtilerule 300, 5\n", "",
     [](const ColorTables& t) {
       EXPECT_EQ(palette_rules(t), (Pairs{{300, 5}}));
     }},
    {"TileRulePlusCountsFrom128", "addtilerule +0, 1\naddtilerule +255, 3\n", "",
     [](const ColorTables& t) {
       EXPECT_EQ(palette_rules(t), (Pairs{{128, 1}, {383, 3}}));
     }},
    {"TileRulePlusPastTheLastTile", "addtilerule +256, 1\n", "At line 2, col 14: invalid tile number (0 < t < 384)",
     expect_untouched},
    {"TileRuleTileOutOfRange", "addtilerule 0, 384, 1\n", "At line 2, col 16: invalid tile number (0 < t < 384)",
     expect_untouched},
    {"TileRulePaletteOutOfRange", "addtilerule 0, 5, 256\n", "At line 2, col 19: invalid palette number (0 < p < 256)",
     expect_untouched},
    {"TileRuleMissingComma", "addtilerule 0 5\n", "At line 2, col 15: comma expected, not number", expect_untouched},
    {"SetTileRangeInEitherOrder", "settile 4, 6, 100\nsettile 16, 14, 200\n", "",
     [](const ColorTables& t) {
       EXPECT_EQ(custom_rules(t), (Pairs{{4, 100}, {5, 101}, {6, 102}, {14, 200}, {15, 201}, {16, 202}}));
     }},
    {"SetTileSingleTile", "settile 7, +3\n", "",
     [](const ColorTables& t) {
       EXPECT_EQ(custom_rules(t), (Pairs{{7, 131}}));
     }},
    {"SetTileSkipsCustomTilesPastTheStore", "settile 0, 383, 500\n", "",
     [](const ColorTables& t) {
       Pairs expected;
       for (int tile = 0; tile < 12; ++tile) expected.emplace_back(tile, 500 + tile);
       EXPECT_EQ(custom_rules(t), expected);
     }},
    {"SetTileCustomTileOutOfRange", "settile 0, 3, 512\n",
     "At line 2, col 15: invalid custom tile number (0 < ct < 512)", expect_untouched},
    {"PaletteFromRgbAndFromBgrNumbers", "setpalette 3, rgb(255, 0, 0), 0xFF0000, 0, RGB(0, 0, 0x1FF)\n", "",
     [](const ColorTables& t) {
       EXPECT_EQ(t.color_palettes[3], (Palette{0xFF0000, 0x0000FF, 0, 0x0000FF}));
     }},
    {"PaletteBgrNumberHighByteIgnored", "setpalette 255, 0x12345678, 0x563412, 0, 0\n", "",
     [](const ColorTables& t) {
       EXPECT_EQ(t.color_palettes[255], (Palette{0x785634, 0x123456, 0, 0}));
     }},
    {"PaletteNumberOutOfRange", "setpalette 256, 0, 0, 0, 0\n",
     "At line 2, col 12: invalid palette number (0 < p < 256)", expect_untouched},
    {"PaletteMissingColour", "setpalette 1, 1, 2, 3\n", "At line 2, col 22: comma expected, not end of line",
     expect_untouched},
    {"PaletteNamedColour", "setpalette 1, red, 0, 0, 0\n", "At line 2, col 15: only RGB can be used here",
     expect_untouched},
    {"PaletteIncompleteRgb", "setpalette 1, rgb(1, 2), 0, 0, 0\n", "At line 2, col 23: comma expected, not ')'",
     expect_untouched},
    {"TileDataHexWithBlanks", "settilesetdata 7, \"0123456789abcdef \t 0123456789abcdef trailing\"\n", "",
     [](const ColorTables& t) {
       const std::array<uint8_t, 16> expected = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                                                 0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef};
       EXPECT_EQ(t.custom_tiles[7], expected);
     }},
    {"TileDataPixels", "settilesetdata 511, L \"" + pixel_rows("0123 0123") + "\"\n", "",
     [](const ColorTables& t) {
       for (int row = 0; row < 8; ++row) {
         EXPECT_EQ(t.custom_tiles[511][2 * row], 0x55);
         EXPECT_EQ(t.custom_tiles[511][2 * row + 1], 0x33);
       }
     }},
    {"TileDataUpperCaseHex", "settilesetdata 1, \"" + std::string(31, '0') + "A\"\n",
     "At line 2, col 19: invalid in tile data", expect_untouched},
    {"TileDataPixelOutOfRange", "settilesetdata 1, l \"" + std::string(63, '0') + "4\"\n",
     "At line 2, col 21: invalid in tile data", expect_untouched},
    {"TileDataHex31Digits", "settilesetdata 1, \"" + std::string(31, 'f') + "\"\n",
     "At line 2, col 19: incomplete hex tile data", expect_untouched},
    {"TileDataPixelsIncomplete", "settilesetdata 1, l \"0123\"\n", "At line 2, col 21: incomplete hex tile data",
     expect_untouched},
    {"TileDataEndingAfterBlanks", "settilesetdata 1, \"0123 \"\n", "At line 2, col 19: invalid in tile data",
     expect_untouched},
    {"TileDataCustomTileOutOfRange", "settilesetdata 600, \"" + std::string(32, '0') + "\"\n",
     "At line 2, col 16: invalid custom tile number (0 < ct < 512)", expect_untouched},
    {"TileDataFormOtherThanL", "settilesetdata 1, x, \"" + std::string(32, '0') + "\"\n",
     "At line 2, col 19: only L can be used here", expect_untouched},
    {"DataRulesInBothFormsOnePerPicture",
     "addtiledatarule \"10" + std::string(30, '0') + "\", 4\n" + "addtiledatarule L \"2" + std::string(63, '0') +
         "\", 5\n" + "settiledatatile \"10" + std::string(30, '0') + "\", 511\n",
     "",
     [](const ColorTables& t) {
       EXPECT_EQ(data_rules(t), (DataRules{{0x10, 4, 511}, {0x00, 5, kNoRule}}))
           << "the pixel form's first pixel 2 is bit 1, in the row's second byte";
       EXPECT_EQ(t.data_rules[1].data[1], 0x80);
     }},
    {"DataRuleSharesThePictureWithADataTileAndTheLaterLineWins",
     "settiledatatile \"" + std::string(32, 'f') + "\", 7\naddtiledatarule \"" + std::string(32, 'f') +
         "\", 3\naddtiledatarule \"" + std::string(32, 'f') + "\", 9\n",
     "",
     [](const ColorTables& t) {
       EXPECT_EQ(data_rules(t), (DataRules{{0xff, 9, 7}}));
       EXPECT_TRUE(palette_rules(t).empty()) << "nothing is drawn differently until video memory is looked at";
     }},
    {"DataRulePaletteOutOfRange", "addtiledatarule \"" + std::string(32, '0') + "\", 256\n",
     "At line 2, col 53: invalid palette number (0 < p < 256)", expect_untouched},
    {"DataTileCustomTileOutOfRange", "settiledatatile L \"" + std::string(64, '0') + "\", 512\n",
     "At line 2, col 87: invalid custom tile number (0 < ct < 512)", expect_untouched},
    {"DataRuleWithBadData", "addtiledatarule \"" + std::string(31, '0') + "g\", 1\n",
     "At line 2, col 17: invalid in tile data", expect_untouched},
    {"DataRuleFormOtherThanL", "addtiledatarule x \"" + std::string(32, '0') + "\", 1\n",
     "At line 2, col 17: only L can be used here", expect_untouched},
    {"DataRuleWithoutItsPalette", "dovarid.settiledatatile \"" + std::string(32, '0') + "\"\n",
     "At line 2, col 59: comma expected, not end of line", expect_untouched},
    {"SpriteRulesOfEveryForm",
     "addspriterule 5, 3\naddspriterule 9, 7, 2\naddspriterule 4, 6, obp1\naddspriterule +2, +0, 8, OBP0\n", "",
     [](const ColorTables& t) {
       EXPECT_EQ(sprite_rules(t), (SpriteRules{{0, 5, 3},
                                               {0, 7, 2},
                                               {0, 8, 2},
                                               {0, 9, 2},
                                               {0, 128, 8},
                                               {0, 129, 8},
                                               {0, 130, 8},
                                               {1, 4, 6},
                                               {1, 5, 3},
                                               {1, 7, 2},
                                               {1, 8, 2},
                                               {1, 9, 2}}));
       EXPECT_TRUE(palette_rules(t).empty()) << "a sprite rule leaves the tile's own palette alone";
     }},
    {"SpriteRulesLaterLineWins", "addspriterule 5, 2, obp0\naddspriterule 5, 3\naddspriterule 5, 4, obp1\n", "",
     [](const ColorTables& t) {
       EXPECT_EQ(sprite_rules(t), (SpriteRules{{0, 5, 3}, {1, 5, 4}}));
     }},
    {"SpriteRuleExtraTokensIgnored", "addspriterule 5, 3 obp1\n", "",
     [](const ColorTables& t) {
       EXPECT_EQ(sprite_rules(t), (SpriteRules{{0, 5, 3}, {1, 5, 3}}));
     }},
    {"SpriteRuleTileNeverASprite", "addspriterule +128, 1\n",
     "At line 2, col 16: invalid sprite tile number (0 < t < 256)", expect_untouched},
    {"SpriteRuleSecondTileNeverASprite", "addspriterule 5, 300, 1\n",
     "At line 2, col 18: invalid sprite tile number (0 < t < 256)", expect_untouched},
    {"SpriteRulePaletteOutOfRange", "addspriterule 5, 256, obp0\n",
     "At line 2, col 18: invalid palette number (0 < p < 256)", expect_untouched},
    {"SpriteRuleRegisterOtherThanObp", "addspriterule 1, 2, 3, obp2\n",
     "At line 2, col 24: only OBP0 or OBP1 can be used here", expect_untouched},
    {"ScreenRulesInEitherOrderLaterLineWins", "addscreenrule 19, 17, 18, 16, 4\naddscreenrule 18, 17, 18, 17, 5\n", "",
     [](const ColorTables& t) {
       EXPECT_EQ(screen_rules(t), (ScreenRules{{18, 16, 4}, {19, 16, 4}, {18, 17, 5}, {19, 17, 4}}));
       EXPECT_FALSE(t.screen_row_ruled[15]);
       EXPECT_TRUE(t.screen_row_ruled[16]);
     }},
    {"ScreenRuleColumnOutOfRange", "addscreenrule 0, 0, 20, 0, 1\n",
     "At line 2, col 21: invalid screen column number (0 < x < 20)", expect_untouched},
    {"ScreenRuleRowOutOfRange", "dovarid.addscreenrule 0, 18, 0, 0, 1\n",
     "At line 2, col 26: invalid screen row number (0 < y < 18)", expect_untouched},
    {"ScreenRulePaletteOutOfRange", "addscreenrule 0, 0, 0, 0, 300\n",
     "At line 2, col 27: invalid palette number (0 < p < 256)", expect_untouched},
    {"AutoShowVramCrcTurnsTheDisplayOn", "autoshowvramcrc = true\n", "",
     [](const ColorTables& t) {
       EXPECT_TRUE(t.show_scene_checksum);
       expect_untouched(t);
     }},
    {"AutoShowVramCrcLastValueHolds", "autoshowvramcrc = true\nautoshowvramcrc = FALSE\nautoshowvramcrc = 1\n", "",
     [](const ColorTables& t) { EXPECT_TRUE(t.show_scene_checksum); }},
    {"AutoShowVramCrcNotABoolean", "autoshowvramcrc = maybe\n",
     "At line 2, col 19: only true or false can be used here",
     [](const ColorTables& t) {
       EXPECT_FALSE(t.show_scene_checksum);
       expect_untouched(t);
     }},
    {"CheckEveryFrameIsASettingLikeAutoShowVramCrc", "checkeveryframe = true\n", "",
     [](const ColorTables& t) {
       EXPECT_TRUE(t.check_every_frame);
       EXPECT_FALSE(t.show_scene_checksum);
       expect_untouched(t);
     }},
    {"DovaridPrefix", "dovarid.setpalette 1, 0x0000FF, 0, 0, 0\nDoVarId . addtilerule 2, 1\n", "",
     [](const ColorTables& t) {
       EXPECT_EQ(t.color_palettes[1][0], 0xFF0000u);
       EXPECT_EQ(palette_rules(t), (Pairs{{2, 1}}));
     }},
    {"DovaridWithoutDot", "dovarid setpalette\n", "At line 2, col 9: dot expected, not identifier", expect_untouched},
    {"UnknownInstruction", "addtilerule 0, 1\n  frobnicate 1\naddtilerule 1, 1\n",
     "At line 3, col 3: unkown instruction",
     [](const ColorTables& t) {
       EXPECT_EQ(palette_rules(t), (Pairs{{0, 1}}));
     }},
    {"UnknownInstructionAfterDovarid", "dovarid.goto foo\n", "At line 2, col 9: unkown instruction", expect_untouched},
    {"LineStartingWithANumber", "5\n", "At line 2, col 1: only instruction, label or section is allowed here",
     expect_untouched},
    {"LineStartingWithAString", "  \"x\"\n", "At line 2, col 3: only instruction, label or section is allowed here",
     expect_untouched},
    {"SectionHeadersBlankLinesAndCommentsArePassedOver", "\n[0a1b2c3d]:\n# remark\n  \t\nlabel:\naddtilerule 0, 1\n",
     "",
     [](const ColorTables& t) {
       EXPECT_EQ(palette_rules(t), (Pairs{{0, 1}}));
     }},
    {"WindowsLineEnds", "addtilerule 0, 1\r\ngoto next\r\naddtilerule 1, 1\r\nnext:\r\naddtilerule 2, 1\r\n", "",
     [](const ColorTables& t) {
       EXPECT_EQ(palette_rules(t), (Pairs{{0, 1}, {2, 1}}));
     }},
    {"EndStopsTheRun", "addtilerule 0, 1\nend\naddtilerule 1, 1\n", "",
     [](const ColorTables& t) {
       EXPECT_EQ(palette_rules(t), (Pairs{{0, 1}}));
     }},
    {"GotoFindsLabelsInAnyCase",
     "goto Foo\naddtilerule 0, 1\nFOO:\ngoto bar\nfoo:\n\t bar: addtilerule 9, 9\n"
     "addtilerule 1, 1\n",
     "",
     [](const ColorTables& t) {
       EXPECT_EQ(palette_rules(t), (Pairs{{1, 1}}));
     }},
    {"GotoStringLabelsAreNotLowerCased", "addtilerule 0, 1\ngoto \"Foo\"\nfoo:\naddtilerule 1, 1\n",
     "At line 3, col 6: label Foo not found",
     [](const ColorTables& t) {
       EXPECT_EQ(palette_rules(t), (Pairs{{0, 1}}));
     }},
    {"LabelWithBlanksBeforeTheColonIsNeverFound", "goto foo\nfoo :\n", "At line 2, col 6: label foo not found",
     expect_untouched},
    {"GotoWithoutLabel", "goto 5\n", "At line 2, col 6: identifier expected, not number", expect_untouched},
    {"CallReturnsToTheNextLine", "call sub\naddtilerule 1, 1\nend\nsub:\naddtilerule 0, 1\nend\n", "",
     [](const ColorTables& t) {
       EXPECT_EQ(palette_rules(t), (Pairs{{0, 1}, {1, 1}}));
     }},
    {"ErrorsAfterACallNameTheirOwnLine", "call sub\n\nfrobnicate\nsub:\nend\n", "At line 4, col 1: unkown instruction",
     expect_untouched},
    {"CallOfAMissingLabel", "call nowhere\naddtilerule 0, 1\n", "At line 2, col 6: label nowhere not found",
     expect_untouched},
    {"GotoAStringLabelHoldingAColon", "goto \"a:b\"\na:\naddtilerule 0, 1\n  A:B:\naddtilerule 1, 1\n", "",
     [](const ColorTables& t) {
       EXPECT_EQ(palette_rules(t), (Pairs{{1, 1}}));
     }},
    {"ErrorsAfterAFarGotoNameTheirLine", "goto far\n" + many_lines(300000) + "far:\nfrobnicate\n",
     "At line 300004, col 1: unkown instruction", expect_untouched},
};

INSTANTIATE_TEST_SUITE_P(Interpreter, ScriptLines, ::testing::ValuesIn(kScriptCases),
                         [](const auto& info) { return info.param.name; });

// Labels c1 ... cN, each calling the next; the last one sets a palette.
std::string nested_calls(int depth) {
  std::string text = "init:\ncall c1\nend\n";
  for (int level = 1; level < depth; ++level) {
    text += "c" + std::to_string(level) + ":\ncall c" + std::to_string(level + 1) + "\nend\n";
  }
  return text + "c" + std::to_string(depth) + ":\naddtilerule 0, 7\nend\n";
}

// One addtiledatarule line per picture, each picture numbered in its first
// two bytes.
std::string data_rule_lines(int pictures) {
  std::string text;
  for (int picture = 0; picture < pictures; ++picture) {
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04x", picture);
    text += "addtiledatarule \"" + std::string(digits) + std::string(28, '0') + "\", 1\n";
  }
  return text;
}

TEST(Interpreter, DataRulesForMorePicturesThanTheStoreHoldsStopTheRun) {
  ScriptRunner runner;
  EXPECT_EQ(runner.run("init:\n" + data_rule_lines(kMaxTileDataRules + 1)), 1);
  EXPECT_EQ(runner.lexer().first_error(), "At line " + std::to_string(kMaxTileDataRules + 2) +
                                              ", col 17: too many tile data rules (at most 1024 pictures in a scene)");
  EXPECT_EQ(runner.tables().data_rules.size(), kMaxTileDataRules);
}

// The line the views and vantor-cli --tile-data give for a tile.
TEST(Interpreter, ATileDataRuleLineReadsBackAsItsPictureAndPalette) {
  TileBytes picture{};
  for (size_t byte = 0; byte < picture.size(); ++byte) picture[byte] = static_cast<uint8_t>(0xF0 - byte * 15);
  auto snapshot = std::make_unique<VideoSnapshot>();
  std::copy(picture.begin(), picture.end(), snapshot->vram.begin() + 300 * kTileBytes);
  snapshot->colors.tile_palette[300] = 9;
  ScriptRunner runner;
  EXPECT_EQ(runner.run("init:\n" + tile_data_rule_line(*snapshot, 300) + "\n"), 1);
  EXPECT_EQ(runner.lexer().first_error(), "");
  ASSERT_EQ(runner.tables().data_rules.size(), 1);
  EXPECT_EQ(runner.tables().data_rules[0].data, picture);
  EXPECT_EQ(runner.tables().data_rules[0].palette, 9);
}

TEST(Interpreter, ThirtyTwoNestedCallsWorkAndTheThirtyThirdOverflows) {
  ScriptRunner runner;
  EXPECT_EQ(runner.run(nested_calls(32)), 1);
  EXPECT_EQ(runner.lexer().script_errors(), 0);
  EXPECT_EQ(runner.tables().tile_palette[0], 7);

  ScriptRunner overflow;
  EXPECT_EQ(overflow.run(nested_calls(33)), 1);
  EXPECT_EQ(overflow.lexer().first_error(), "At line 98, col 6: call stack overflow");
  EXPECT_EQ(overflow.tables().tile_palette[0], 0);
}

TEST(Interpreter, ANewRunStartsWithAnEmptyCallStack) {
  ScriptRunner runner;
  // The run from "scene" ends at the end of the file inside sub, one call deep.
  const std::string text =
      "scene:\ncall sub\naddtilerule 5, 5\nend\n"
      "other:\nend\n"
      "sub:\naddtilerule 0, 1\n";
  EXPECT_EQ(runner.run(text, "scene"), 1);
  EXPECT_EQ(palette_rules(runner.tables()), (Pairs{{0, 1}}));
  EXPECT_EQ(script_run(runner.interpreter, runner.colors, "other"), 1);
  EXPECT_EQ(palette_rules(runner.tables()), (Pairs{{0, 1}}));
}

TEST(Interpreter, RunsEndingWithoutAFileOrLabelReturnZeroSilently) {
  ScriptRunner runner;
  EXPECT_EQ(script_run(runner.interpreter, runner.colors, "init"), 0);
  EXPECT_EQ(script_run(runner.interpreter, runner.colors, "init", runner.dir.file("missing.pal.ini").string()), 0);
  EXPECT_EQ(runner.run("other:\naddtilerule 0, 1\n"), 0);
  EXPECT_EQ(runner.lexer().script_errors(), 0);
  expect_untouched(runner.tables());
}

TEST(Interpreter, AnOpenScriptIsReadAgainFromItsStartWithItsCurrentContents) {
  ScriptRunner runner;
  ASSERT_EQ(runner.run("init:\naddtilerule 0, 1\n"), 1);
  test::write_text(runner.path(), "init:\naddtilerule 1, 2\n");
  EXPECT_EQ(script_run(runner.interpreter, runner.colors, "init"), 1);
  EXPECT_EQ(palette_rules(runner.tables()), (Pairs{{0, 1}, {1, 2}}));
}

TEST(Interpreter, AGotoLoopIsStoppedWithAnError) {
  ScriptRunner runner;
  EXPECT_EQ(runner.run("init:\naddtilerule 0, 1\nloop:\ngoto loop\n"), 1);
  EXPECT_NE(runner.lexer().first_error().find("script stopped after 250000 lines, does goto run in circles?"),
            std::string::npos)
      << runner.lexer().first_error();
  EXPECT_EQ(palette_rules(runner.tables()), (Pairs{{0, 1}}));
}

// Only the lines a run goes through count: those standing before its label
// are no part of it.
TEST(Interpreter, LinesBeforeTheLabelDoNotCountTowardsTheLimit) {
  ScriptRunner runner;
  EXPECT_EQ(runner.run(many_lines(300000) + "init:\naddtilerule 0, 1\n"), 1);
  EXPECT_EQ(runner.lexer().script_errors(), 0) << runner.lexer().first_error();
  EXPECT_EQ(palette_rules(runner.tables()), (Pairs{{0, 1}}));
}

// Calls two at a time, twenty deep, go through a million lines without a
// single goto: the run stops all the same, without blaming goto.
TEST(Interpreter, ARunawayWithoutGotoIsStoppedWithoutBlamingGoto) {
  constexpr int kDepth = 20;
  std::string text = "init:\ncall c0\nend\n";
  for (int level = 0; level < kDepth; ++level) {
    const std::string next = "c" + std::to_string(level + 1);
    text += "c" + std::to_string(level) + ":\ncall " + next + "\ncall " + next + "\nend\n";
  }
  text += "c" + std::to_string(kDepth) + ":\nend\n";
  ScriptRunner runner;
  EXPECT_EQ(runner.run(text), 1);
  const std::string& error = runner.lexer().first_error();
  EXPECT_NE(error.find("script stopped after 250000 lines"), std::string::npos) << error;
  EXPECT_EQ(error.find("goto"), std::string::npos) << error;
}

// Each round of these loops reads a long line, so the line limit alone would
// let them read for minutes; the bytes they read stop them long before.
TEST(Interpreter, AGotoLoopOverLongLinesIsStoppedByTheBytesItReads) {
  const std::string long_line(4000, ' ');
  const std::pair<const char*, std::string> loops[] = {
      {"a comment line in the loop", "init:\n#" + long_line + "\ngoto init\n"},
      {"blanks after the goto", "init:\ngoto init" + long_line + "\n"},
  };
  for (const auto& [name, text] : loops) {
    ScriptRunner runner;
    EXPECT_EQ(runner.run(text), 1) << name;
    EXPECT_NE(runner.lexer().first_error().find("script stopped after reading 64 MiB"), std::string::npos)
        << name << ": " << runner.lexer().first_error();
  }
}

TEST(Interpreter, MsgboxShowsItsTextAsAScriptMessage) {
  ScriptRunner runner;
  EXPECT_EQ(runner.run("init:\nmsgbox \"Palettes Loaded\"\nmsgbox 5\n"), 1);
  EXPECT_EQ(runner.shown,
            "Script message: Palettes Loaded\n"
            "Script error: At line 3, col 8: string expected, not number\n");
}

// Scripts of random fragments, valid and broken, must end with the tables'
// invariant intact: no custom tile number past the store.
TEST(Interpreter, RandomScriptsEndAndKeepTheTablesValid) {
  const std::vector<std::string> fragments = {"init:",
                                              "a:",
                                              "b:",
                                              "[default]:",
                                              "goto a",
                                              "goto b",
                                              "call a",
                                              "call b",
                                              "end",
                                              "settile",
                                              "addtilerule",
                                              "addtilecrc",
                                              "addmapcrc",
                                              "setpalette",
                                              "settilesetdata",
                                              "msgbox",
                                              "dovarid.",
                                              "autoshowvramcrc",
                                              "rgb(",
                                              ")",
                                              ",",
                                              "+",
                                              "=",
                                              "l",
                                              "0",
                                              "383",
                                              "384",
                                              "32",
                                              "511",
                                              "512",
                                              "0xFFFFFFFF",
                                              "0b",
                                              "\"",
                                              "\"0123\"",
                                              "\r",
                                              "\t",
                                              "#",
                                              "$",
                                              std::string(1, '\0'),
                                              "\xff",
                                              "\n",
                                              "\n",
                                              "\n",
                                              " "};
  std::mt19937 random(20240611);
  for (int script = 0; script < 300; ++script) {
    std::string text = "init:\n";
    const int length = std::uniform_int_distribution<int>(1, 60)(random);
    for (int piece = 0; piece < length; ++piece) {
      text += fragments[std::uniform_int_distribution<size_t>(0, fragments.size() - 1)(random)] + " ";
    }
    ScriptRunner runner;
    runner.run(text);
    for (const uint16_t custom : runner.tables().tile_custom) {
      EXPECT_TRUE(custom == kNoCustomTile || custom < kCustomTileCount) << text;
    }
  }
}

// The renderer draws plain tables (every tile on palette 0, none replaced)
// straight from video RAM, so the tile commands must say when they stop
// being plain, and only then.
TEST(Interpreter, TileCommandsKeepTheTablesPlainOnlyWhileTheyAre) {
  const std::pair<std::string, bool> cases[] = {
      {"setpalette 0, 1, 2, 3, 4\nsettilesetdata 1, \"00112233445566778899aabbccddeeff\"\n", true},
      {"addtilerule 0, 383, 0\naddtilecrc 0, 383\n", true},
      {"addtilerule 383, 1\n", false},
      {"settile 3, 1\n", false},
      {"settile 380, 383, 510\n", false},
      {"addtilerule 0, 256\nsettile 0, 3, 512\n", true},  // both refused
  };
  for (const auto& [body, plain] : cases) {
    ScriptRunner runner;
    testing::internal::CaptureStderr();
    runner.run("init:\n" + body);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(runner.tables().plain, plain) << body;
  }
}

}  // namespace
}  // namespace vantor

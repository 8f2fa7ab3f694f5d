#include "examples/demo_graphics.h"

#include <iterator>
#include <stdexcept>
#include <string>

#include "examples/tile_art.h"

namespace vantor::demo {

namespace {

constexpr std::string_view kFontCharacters = " 0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ:!-.";

// Glyphs in the order of kFontCharacters.
constexpr std::string_view kGlyphs[] = {
    "..... ..... ..... ..... ..... ..... .....",  // space
    ".###. #...# #..## #.#.# ##..# #...# .###.",  // 0
    "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###.",  // 1
    ".###. #...# ....# ...#. ..#.. .#... #####",  // 2
    "##### ...#. ..#.. ...#. ....# #...# .###.",  // 3
    "...#. ..##. .#.#. #..#. ##### ...#. ...#.",  // 4
    "##### #.... ####. ....# ....# #...# .###.",  // 5
    "..##. .#... #.... ####. #...# #...# .###.",  // 6
    "##### ....# ...#. ..#.. .#... .#... .#...",  // 7
    ".###. #...# #...# .###. #...# #...# .###.",  // 8
    ".###. #...# #...# .#### ....# ...#. .##..",  // 9
    ".###. #...# #...# ##### #...# #...# #...#",  // A
    "####. #...# #...# ####. #...# #...# ####.",  // B
    ".###. #...# #.... #.... #.... #...# .###.",  // C
    "###.. #..#. #...# #...# #...# #..#. ###..",  // D
    "##### #.... #.... ####. #.... #.... #####",  // E
    "##### #.... #.... ####. #.... #.... #....",  // F
    ".###. #...# #.... #.### #...# #...# .####",  // G
    "#...# #...# #...# ##### #...# #...# #...#",  // H
    ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###.",  // I
    "..### ...#. ...#. ...#. ...#. #..#. .##..",  // J
    "#...# #..#. #.#.. ##... #.#.. #..#. #...#",  // K
    "#.... #.... #.... #.... #.... #.... #####",  // L
    "#...# ##.## #.#.# #.#.# #...# #...# #...#",  // M
    "#...# #...# ##..# #.#.# #..## #...# #...#",  // N
    ".###. #...# #...# #...# #...# #...# .###.",  // O
    "####. #...# #...# ####. #.... #.... #....",  // P
    ".###. #...# #...# #...# #.#.# #..#. .##.#",  // Q
    "####. #...# #...# ####. #.#.. #..#. #...#",  // R
    ".#### #.... #.... .###. ....# ....# ####.",  // S
    "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#..",  // T
    "#...# #...# #...# #...# #...# #...# .###.",  // U
    "#...# #...# #...# #...# #...# .#.#. ..#..",  // V
    "#...# #...# #...# #.#.# #.#.# #.#.# .#.#.",  // W
    "#...# #...# .#.#. ..#.. .#.#. #...# #...#",  // X
    "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#..",  // Y
    "##### ....# ...#. ..#.. .#... #.... #####",  // Z
    "..... ..#.. ..#.. ..... ..#.. ..#.. .....",  // :
    "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#..",  // !
    "..... ..... ..... .###. ..... ..... .....",  // -
    "..... ..... ..... ..... ..... .##.. .##..",  // .
};
static_assert(std::size(kGlyphs) == kFontCharacters.size());

void append(std::vector<uint8_t>& to, const std::vector<uint8_t>& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}

// A scene's tiles filled up with blank ones to kSceneTileCount.
std::vector<uint8_t> scene_tiles(std::vector<uint8_t> bytes) {
  if (bytes.size() > kSceneTileCount * kTileBytes) throw std::length_error("a scene has too many tiles");
  bytes.resize(kSceneTileCount * kTileBytes, 0);
  return bytes;
}

// A screen map being laid out: every cell starts as `fill`.
class Layout {
 public:
  explicit Layout(uint8_t fill) : cells_(kScreenColumns * kScreenRows, fill) {}

  void put(int column, int row, uint8_t tile) { cells_.at(row * kScreenColumns + column) = tile; }

  void text(int column, int row, std::string_view text) {
    for (char character : text) put(column++, row, font_tile(character));
  }

  // Text in the middle of the row (one column left of it for an odd length).
  void centred(int row, std::string_view text) {
    this->text((kScreenColumns - static_cast<int>(text.size())) / 2, row, text);
  }

  void fill_row(int row, uint8_t tile) {
    for (int column = 0; column < kScreenColumns; ++column) put(column, row, tile);
  }

  void fill_column(int column, uint8_t tile) {
    for (int row = 0; row < kScreenRows; ++row) put(column, row, tile);
  }

  // Tiles first, first + 1, ... laid out `width` to a row.
  void block(int column, int row, uint8_t first, int width, int height) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) put(column + x, row + y, static_cast<uint8_t>(first + y * width + x));
    }
  }

  // Scatters `tile` over the cells where `pick` says so.
  template <typename Pick>
  void scatter(uint8_t tile, int first_row, int last_row, Pick pick) {
    for (int row = first_row; row <= last_row; ++row) {
      for (int column = 0; column < kScreenColumns; ++column) {
        if (pick(column, row)) put(column, row, tile);
      }
    }
  }

  const ScreenMap& cells() const { return cells_; }

 private:
  ScreenMap cells_;
};

}  // namespace

uint8_t font_tile(char character) {
  const size_t index = kFontCharacters.find(character);
  if (index == std::string_view::npos) throw std::invalid_argument(std::string("no glyph for ") + character);
  return static_cast<uint8_t>(kFontFirstTile + index);
}

std::vector<uint8_t> font_tiles() {
  std::vector<uint8_t> bytes;
  for (std::string_view glyph : kGlyphs) append(bytes, glyph_tile(glyph));
  return bytes;
}

std::vector<uint8_t> title_tiles() {
  std::vector<uint8_t> bytes;
  append(bytes, tiles_from_art({"........", "........", "........", "........",  // blank
                                "........", "........", "........", "........"}));
  append(bytes, tiles_from_art({"........", "########", "oooooooo", "::::::::",  // top and bottom edge
                                "::::::::", "oooooooo", "########", "........"}));
  append(bytes, tiles_from_art({".#o::o#.", ".#o::o#.", ".#o::o#.", ".#o::o#.",  // left and right side
                                ".#o::o#.", ".#o::o#.", ".#o::o#.", ".#o::o#."}));
  append(bytes, tiles_from_art({"........", ".######.", ".#oooo#.", ".#o::o#.",  // corner
                                ".#o::o#.", ".#oooo#.", ".######.", "........"}));
  append(bytes, tiles_from_art({
                    ".......##.......",  // the gem, 2 x 2 tiles
                    "......#oo#......",
                    ".....#o::o#.....",
                    "....#o:..:o#....",
                    "...#o:....:o#...",
                    "..#o:......:o#..",
                    ".#o:...##...:o#.",
                    "#o:...#oo#...:o#",
                    "#o:...#oo#...:o#",
                    ".#o:...##...:o#.",
                    "..#o:......:o#..",
                    "...#o:....:o#...",
                    "....#o:..:o#....",
                    ".....#o::o#.....",
                    "......#oo#......",
                    ".......##.......",
                }));
  return scene_tiles(bytes);
}

std::vector<uint8_t> play_tiles() {
  std::vector<uint8_t> bytes;
  append(bytes, tiles_from_art({"........", "........", "..:.....", "........",  // grass
                                "........", "......:.", "........", "........"}));
  append(bytes, tiles_from_art({"........", "........", "...:....", ".:.:..:.",  // tuft
                                ".:o:.:o.", "..o:.oo.", "........", "........"}));
  append(bytes, tiles_from_art({"oooooo#o", "oooooo#o", "########", "oo#ooooo",  // wall
                                "oo#ooooo", "oo#ooooo", "########", "oooooo#o"}));
  append(bytes, tiles_from_art({"........", "...o....", "..o:o...", "...o....",  // flower
                                "...#....", "..:#:...", "...#....", "........"}));
  append(bytes, tiles_from_art({"..####..", ".#oooo#.", "#oooo#o#", "#oooooo#",  // player, facing right
                                "#ooo####", "#oooooo#", ".#oooo#.", "..####.."}));
  append(bytes, tiles_from_art({"..####..", ".#::::#.", "#:#::#:#", "#::::::#",  // ball
                                "#::::::#", "#:####:#", ".#::::#.", "..####.."}));
  append(bytes, tiles_from_art({"..####..", ".#oooo#.", "#o#oo#o#", "#oooooo#",  // ghost
                                "#oooooo#", "#oooooo#", "#o#oo#o#", "#.#..#.#"}));
  return scene_tiles(bytes);
}

std::vector<uint8_t> second_tiles() {
  std::vector<uint8_t> bytes;
  append(bytes, tiles_from_art({"........", "........", "........", "........",  // sky
                                "........", "........", "........", "........"}));
  append(bytes, tiles_from_art({"........", "........", "...:....", "..:#:...",  // small star
                                "...:....", "........", "........", "........"}));
  append(bytes, tiles_from_art({"...#....", "...#....", "..o#o...", "#######.",  // big star
                                "..o#o...", "...#....", "...#....", "........"}));
  append(bytes, tiles_from_art({"........", "........", "...::...", "..:oo:..",  // hill top
                                ".:oooo:.", ":oooooo:", "oooooooo", "oooooooo"}));
  append(bytes, tiles_from_art({"oooooooo", "oo#ooooo", "oooooooo", "ooooo#oo",  // hill
                                "oooooooo", "o#oooooo", "oooooooo", "oooo#ooo"}));
  append(bytes, tiles_from_art({"..::::..", ".::::...", ":::.....", ":::.....",  // moon, light on the dark sky
                                ":::.....", ":::.....", ".::::...", "..::::.."}));
  return scene_tiles(bytes);
}

std::vector<uint8_t> sea_tiles() {
  std::vector<uint8_t> bytes;
  append(bytes, tiles_from_art({"........", "........", "........", "........",  // sky
                                "........", "........", "........", "........"}));
  append(bytes, tiles_from_art({"........", "..::....", ".::::.::", "::::::::",  // cloud
                                ".::::::.", "........", "........", "........"}));
  append(bytes, tiles_from_art({"........", "........", "..oo....", ".o::o..o",  // wave crest
                                "o::::oo:", "::::::::", "::::::::", "::::::::"}));
  append(bytes, tiles_from_art({"::::::::", "::o:::::", "::::::::", "::::::o:",  // water
                                "::::::::", ":::o::::", "::::::::", "o:::::::"}));
  append(bytes, tiles_from_art({"oooooooo", "oo#ooooo", "oooooooo", "ooooo#oo",  // sand
                                "oooooooo", "o#oooo#o", "oooooooo", "oooo#ooo"}));
  append(bytes, tiles_from_art({"..####..", ".######.", "########", "########",  // sun
                                "########", "########", ".######.", "..####.."}));
  return scene_tiles(bytes);
}

ScreenMap title_map() {
  Layout layout(kTitleBlank);
  layout.fill_row(0, kTitleEdge);
  layout.fill_row(kScreenRows - 1, kTitleEdge);
  layout.fill_column(0, kTitleSide);
  layout.fill_column(kScreenColumns - 1, kTitleSide);
  for (int row : {0, kScreenRows - 1}) {
    layout.put(0, row, kTitleCorner);
    layout.put(kScreenColumns - 1, row, kTitleCorner);
  }
  layout.centred(4, "VANTOR DEMO");
  layout.block(9, 7, kTitleGem, 2, 2);
  layout.centred(12, "PRESS START");
  return layout.cells();
}

ScreenMap play_map() {
  Layout layout(kPlayGrass);
  layout.scatter(kPlayTuft, 1, 15, [](int column, int row) { return (column * 5 + row * 3) % 13 == 0; });
  layout.scatter(kPlayFlower, 1, 15, [](int column, int row) { return (column * 7 + row * 11) % 17 == 0; });
  // Walls round the field; the status bar covers the last row.
  for (int row : {0, kScreenRows - 2, kScreenRows - 1}) layout.fill_row(row, kPlayWall);
  layout.fill_column(0, kPlayWall);
  layout.fill_column(kScreenColumns - 1, kPlayWall);
  return layout.cells();
}

ScreenMap second_map() {
  Layout layout(kSecondSky);
  layout.scatter(kSecondSmallStar, 0, 12, [](int column, int row) { return (column * 3 + row * 7) % 11 == 0; });
  layout.scatter(kSecondBigStar, 0, 12, [](int column, int row) { return (column * 5 + row * 2) % 23 == 0; });
  layout.centred(2, "SECOND SCREEN");
  layout.centred(5, "SELECT OR B");
  layout.centred(6, "TO GO BACK");
  layout.fill_row(14, kSecondHillTop);
  for (int row = 15; row < kScreenRows; ++row) layout.fill_row(row, kSecondHill);
  return layout.cells();
}

ScreenMap sea_map() {
  Layout layout(kSeaSky);
  layout.scatter(kSeaCloud, 1, 5, [](int column, int row) { return (column * 7 + row * 5) % 9 == 0; });
  layout.put(16, 2, kSeaSun);
  layout.centred(7, "THE SEA");
  layout.centred(8, "B TO GO BACK");
  layout.fill_row(11, kSeaWave);
  for (int row = 12; row < 16; ++row) layout.fill_row(row, kSeaWater);
  for (int row = 16; row < kScreenRows; ++row) layout.fill_row(row, kSeaSand);
  return layout.cells();
}

ScreenMap status_bar() {
  ScreenMap row;
  for (char character : std::string_view("TIME 00   SELECT:MAP")) row.push_back(font_tile(character));
  return row;
}

}  // namespace vantor::demo

// The pictures of the demo cartridge: the font, each scene's own tiles and
// its screen map.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vantor::demo {

inline constexpr int kScreenColumns = 20;
inline constexpr int kScreenRows = 18;

// The font stays at tiles 128 and up (0x8800) in every scene; each scene
// loads its own kSceneTileCount tiles from tile 0 (0x8000), blank ones
// included, so that no scene keeps tiles of the one before it.
inline constexpr uint8_t kFontFirstTile = 128;
inline constexpr int kSceneTileCount = 16;

enum TitleTile : uint8_t { kTitleBlank, kTitleEdge, kTitleSide, kTitleCorner, kTitleGem };  // the gem is 2 x 2 tiles
enum PlayTile : uint8_t { kPlayGrass, kPlayTuft, kPlayWall, kPlayFlower, kPlayPlayer, kPlayBall, kPlayGhost };
enum SecondTile : uint8_t { kSecondSky, kSecondSmallStar, kSecondBigStar, kSecondHillTop, kSecondHill, kSecondMoon };
enum SeaTile : uint8_t { kSeaSky, kSeaCloud, kSeaWave, kSeaWater, kSeaSand, kSeaSun };

// The tile of a character of the font: a space, digits, capitals and ":!-.".
uint8_t font_tile(char character);
std::vector<uint8_t> font_tiles();

std::vector<uint8_t> title_tiles();
std::vector<uint8_t> play_tiles();
std::vector<uint8_t> second_tiles();
std::vector<uint8_t> sea_tiles();

// Map entries of the 20 x 18 tiles the screen shows, row by row.
using ScreenMap = std::vector<uint8_t>;
ScreenMap title_map();
ScreenMap play_map();
ScreenMap second_map();
ScreenMap sea_map();

// The one row of the playfield's status bar, shown by the window layer; the
// seconds played are written at kClockColumn and the column after it.
ScreenMap status_bar();
inline constexpr int kClockColumn = 5;

}  // namespace vantor::demo

// Which rule colours a tile where it is shown: each kind of rule where it
// applies, and the order in which they win.
#include "video/colouring_rule.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace vantor {
namespace {

const TileBytes kPicture = {0x3C, 0x3C, 0x42, 0x42};
const TileBytes kOtherPicture = {0x01};

TEST(ColouringRule, EachKindWhereItAppliesInTheOrderTheyWin) {
  const TilePlace background{7, ScreenLayer::background, 8, 16, kPicture.data()};
  const TilePlace scrolled{7, ScreenLayer::background, -3, 16, kPicture.data()};  // its middle in cell 0
  const TilePlace window{7, ScreenLayer::window, 152, 136, kOtherPicture.data()};
  const TilePlace sprite{7, ScreenLayer::sprite, 8, 16, kPicture.data(), 1};
  const struct {
    const char* what;
    std::function<void(ColorTables&)> rules;
    TilePlace place;
    ColouringRule rule;
  } cases[] = {
      {"no rule", [](ColorTables&) {}, background, ColouringRule::none},
      {"a tile rule of palette 0", [](ColorTables& t) { set_tile_palette(t, 7, 0); }, background, ColouringRule::none},
      {"a tile rule", [](ColorTables& t) { set_tile_palette(t, 7, 3); }, background, ColouringRule::tile_number},
      {"a custom tile", [](ColorTables& t) { set_tile_custom(t, 7, 0); }, sprite, ColouringRule::tile_number},
      {"a data rule of the picture shown",
       [](ColorTables& t) {
         set_tile_palette(t, 7, 3);
         add_tile_data_palette(t, kPicture, 4);
       },
       background, ColouringRule::tile_data},
      {"a data rule of another picture", [](ColorTables& t) { add_tile_data_palette(t, kPicture, 4); }, window,
       ColouringRule::none},
      {"a screen rule of the cell", [](ColorTables& t) { set_screen_palette(t, 1, 2, 5); }, background,
       ColouringRule::screen_cell},
      {"a screen rule of the cell a scrolled tile mostly covers",
       [](ColorTables& t) { set_screen_palette(t, 0, 2, 5); }, scrolled, ColouringRule::screen_cell},
      {"a screen rule for a sprite", [](ColorTables& t) { set_screen_palette(t, 1, 2, 5); }, sprite,
       ColouringRule::none},
      {"a sprite rule of its register",
       [](ColorTables& t) {
         add_tile_data_palette(t, kPicture, 4);
         set_sprite_palette(t, 7, 1, 6);
       },
       sprite, ColouringRule::sprite},
      {"a sprite rule of the other register", [](ColorTables& t) { set_sprite_palette(t, 7, 0, 6); }, sprite,
       ColouringRule::none},
      {"a sprite rule for the background", [](ColorTables& t) { set_sprite_palette(t, 7, 0, 6); }, background,
       ColouringRule::none},
  };
  for (const auto& c : cases) {
    auto tables = std::make_unique<ColorTables>();
    colorize_reset(*tables);
    c.rules(*tables);
    EXPECT_EQ(colouring_rule(*tables, c.place), c.rule) << c.what;
  }
}

}  // namespace
}  // namespace vantor

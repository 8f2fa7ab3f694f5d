// What vantor-cli says of the last frame's sprites, --sprites and the tiles
// shown by --tiles, for a game that changes LCDC between lines.
#include <gtest/gtest.h>

#include <string>

#include "support/split_sprites_cart.h"
#include "support/test_support.h"

namespace vantor {
namespace {

// The frame ends with sprites switched off for the bottom of the screen:
// the sprite drawn above counts as on screen, the one below does not.
TEST(CliVideoViews, SpritesAreOnScreenByTheLcdcOfTheLinesTheyCross) {
  test::TempDir dir;
  test::write_file(dir.file("split.gb"), test::make_split_sprites_cart());
  for (const char* profile : {"", "--hardware "}) {
    SCOPED_TRACE(profile);
    const test::CliResult run =
        test::run_cli(std::string("--no-battery --frames 3 --sprites ") + profile + "--tiles " +
                      test::shell_quote(dir.file("tiles.png")) + " " + test::shell_quote(dir.file("split.gb")));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "tiles shown: 0-1\nsprite 0: x 28, y 26, tile 1, flags 0x00, OBP0\n");
  }
}

}  // namespace
}  // namespace vantor

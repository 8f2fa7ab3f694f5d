// What vantor-cli says of the last frame's sprites, --sprites and the tiles
// shown by --tiles, for a game that changes LCDC between lines.
#include <gtest/gtest.h>

#include <string>

#include "support/png_reader.h"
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

// With no frame run, the views tell of the state loaded: it is drawn as the
// window draws one loaded while paused, as the game's next frame.
TEST(CliVideoViews, AStateLoadedIsDrawnBeforeAnyFrameRuns) {
  test::TempDir dir;
  test::write_file(dir.file("split.gb"), test::make_split_sprites_cart());
  const std::string rom = test::shell_quote(dir.file("split.gb"));
  ASSERT_EQ(test::run_cli("--no-battery --frames 3 --save-state 1 " + rom).status, 0);
  const test::CliResult run = test::run_cli("--no-battery --load-state 1 --frames 0 --sprites --screenshot " +
                                            test::shell_quote(dir.file("shot.png")) + " " + rom);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "sprite 0: x 28, y 26, tile 1, flags 0x00, OBP0\n");
  const test::RgbPicture picture = test::read_png(dir.file("shot.png"));
  const uint8_t* sprite = picture.at(test::kSplitSpriteX, test::kShownSpriteLine);
  EXPECT_EQ(sprite[0] << 16 | sprite[1] << 8 | sprite[2], 0x284440) << "colour 3 of the default palette";
}

}  // namespace
}  // namespace vantor

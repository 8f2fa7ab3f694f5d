// The scene recorder on a console: the changes of tile data and maps at each
// frame end, the LCD switched on, what the picture showed and what the
// script left uncoloured.
#include "tools/scene_log.h"

#include <gtest/gtest.h>

#include "core/bus/bus.h"
#include "core/bus/io.h"
#include "support/game_boy_fixture.h"

namespace vantor::cli {
namespace {

TEST(SceneRecorder, LogsEachFrameEnd) {
  test::TempDir dir;
  test::write_text(dir.file("LOG.pal.ini"), "init:\naddtilecrc 1\nend\n[default]:\naddtilerule 1, 2\nend\n");
  test::RomSpec spec;
  spec.title = "LOG";
  spec.code = {0x18, 0xFE};  // wait forever
  const auto console = test::console_with_rom(dir, spec);
  GameBoy& game_boy = game_boy_of(*console);
  Machine& machine = game_boy.machine;
  SceneRecorder recorder(*console);
  mem_write(machine, 0x8010, 0xFF);  // tile 1's first byte
  console->run_frame(true);
  recorder.after_frame();
  mem_write(machine, 0x9800, 1);  // map 0's first cell shows tile 1
  io_write(machine, kLcdc, 0x11);
  io_write(machine, kLcdc, 0x91);  // the default section colours tile 1
  console->run_frame(true);
  recorder.after_frame();
  console->run_frame(true);
  recorder.after_frame();

  const SceneLog& log = recorder.log();
  ASSERT_EQ(log.frames.size(), 3u);
  EXPECT_TRUE(log.script_active);
  const std::vector<ElementChange>& tile_changes = log.changes[tile_element(1)];
  ASSERT_EQ(tile_changes.size(), 1u);
  EXPECT_EQ(tile_changes[0].frame, 0);
  EXPECT_EQ(log.pictures[tile_changes[0].value][0], 0xFF);
  ASSERT_EQ(log.changes[map_cell_element(0)].size(), 1u);
  EXPECT_EQ(log.changes[map_cell_element(0)][0].frame, 1);
  EXPECT_EQ(log.vram_at(0)[0x1800], 0);
  EXPECT_EQ(log.vram_at(1)[0x1800], 1);
  EXPECT_EQ(log.vram_at(1)[0x10], 0xFF);

  EXPECT_FALSE(log.frames[0].lcd_switched_on);
  EXPECT_TRUE(log.frames[1].lcd_switched_on);
  EXPECT_FALSE(log.frames[2].lcd_switched_on);
  EXPECT_EQ(log.frames[2].checksum, vram_crc(machine, game_boy.colors));
  EXPECT_EQ(describe_tiles(log.frames[0].shown.background), "0");
  EXPECT_EQ(describe_tiles(log.frames[2].shown.background), "0-1");
  EXPECT_EQ(describe_tiles(log.frames[2].uncoloured.background), "0") << "tile 1 has palette 2";
}

}  // namespace
}  // namespace vantor::cli

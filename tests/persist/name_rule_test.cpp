// The names of the files kept beside the ROM.
#include <gtest/gtest.h>

#include <string>

#include "core/machine.h"
#include "persist/battery.h"
#include "persist/state.h"
#include "support/test_support.h"

namespace vantor {
namespace {

struct NameCase {
  std::string rom_path;
  std::string suffix;
  std::string expected;
};

class NameRule : public ::testing::TestWithParam<NameCase> {};

TEST_P(NameRule, ReplacesOrAppendsTheExtension) {
  Machine machine;
  machine.unsaved.rom_path = GetParam().rom_path;
  EXPECT_EQ(rom_path_with_suffix(machine, GetParam().suffix), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Paths, NameRule,
                         ::testing::Values(NameCase{"games/tetris.gb", ".sav", "games/tetris.sav"},
                                           NameCase{"a.b.gb", ".sav", "a.b.sav"},
                                           NameCase{"games/tetris.gb", ".st3", "games/tetris.st3"},
                                           NameCase{"tetris.", ".sav", "tetris.sav"},
                                           // No extension: the suffix is appended, never the ROM itself.
                                           NameCase{"game", ".sav", "game.sav"}, NameCase{".gb", ".st0", ".gb.st0"},
                                           NameCase{"/roms/.hidden", ".sav", "/roms/.hidden.sav"},
                                           // A '.' in a directory name belongs to the directory.
                                           NameCase{"../game", ".sav", "../game.sav"},
                                           NameCase{"roms.d/game", ".st9", "roms.d/game.st9"},
                                           // A ROM already named like its own save file keeps its name.
                                           NameCase{"game.sav", ".sav", "game.sav.sav"}),
                         test::named_cases([](const NameCase& c) { return c.rom_path + c.suffix; }));

TEST(NameRule, KeepsPathsOfAnyLength) {
  Machine machine;
  const std::string stem = "/tmp/" + std::string(400, 'd') + "/" + std::string(300, 'n');
  machine.unsaved.rom_path = stem + ".gb";
  EXPECT_EQ(rom_path_with_suffix(machine, ".sav"), stem + ".sav");
}

TEST(NameRule, NamesEachStateSlot) {
  Machine machine;
  machine.unsaved.rom_path = "games/tetris.gb";
  EXPECT_EQ(state_path(machine, 0), "games/tetris.st0");
  EXPECT_EQ(state_path(machine, 9), "games/tetris.st9");
}

}  // namespace
}  // namespace vantor

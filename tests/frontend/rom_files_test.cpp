#include "frontend/files/rom_files.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/test_support.h"

namespace vantor {
namespace {

struct NameCase {
  std::string path;
  bool rom;
};

class RomFileName : public ::testing::TestWithParam<NameCase> {};

TEST_P(RomFileName, IsACartridgeImageByItsExtension) { EXPECT_EQ(IsRomFileName(GetParam().path), GetParam().rom); }

INSTANTIATE_TEST_SUITE_P(Cases, RomFileName,
                         ::testing::Values(NameCase{"/games/tetris.gb", true}, NameCase{"/games/TETRIS.GB", true},
                                           NameCase{"game.Gb", true}, NameCase{"/games/tetris.sav", false},
                                           NameCase{"/games/tetris.gbc", true}, NameCase{"/games/PACK.ZIP", true},
                                           NameCase{"/games/hero.sgb", true}, NameCase{"/games/tetris.zip.txt", false},
                                           NameCase{"/games/gb", false}, NameCase{"/games/.gb", false},
                                           NameCase{".gb", false}, NameCase{"", false}),
                         test::named_cases([](const NameCase& c) { return "path " + c.path; }));

TEST(FirstRom, SkipsWhatIsNoCartridge) {
  const std::vector<std::string> dropped = {"/games/notes.txt", "/games/b.gb", "/games/c.gb"};
  EXPECT_EQ(FirstRom(dropped), "/games/b.gb");
  EXPECT_EQ(FirstRom(std::vector<std::string>{"/games/notes.txt"}), std::nullopt);
}

}  // namespace
}  // namespace vantor

// The file of --expect-record: the run and the pictures it keeps come back
// as they were written, and a damaged file says where.
#include "tools/expectations.h"

#include <gtest/gtest.h>

namespace vantor::cli {
namespace {

TEST(Expectations, ComeBackAsWritten) {
  Expectations written;
  written.run.frames = 300;
  written.run.profile = EmulationProfile::kHardware;
  written.run.load_state = 4;
  written.run.input = {{10, 0x7F}, {11, 0xFF}, {40, 0xEB}};
  written.run.cheats = {"010F04C1", "00A-17B-C49"};
  written.run.palette = "sepia";
  auto picture = std::make_unique<PictureRgb>();
  for (size_t index = 0; index < picture->size(); ++index) (*picture)[index] = static_cast<uint8_t>(index * 7 / 300);
  const uint32_t crc = picture_crc(*picture);
  written.scenes.push_back({3, 77, crc, std::move(picture)});

  const std::string text = expectations_text(written, "game.gb");
  EXPECT_NE(text.find("\ninput 10 start; 11 none; 40 up+a\n"), std::string::npos) << text;
  std::string error;
  const std::optional<Expectations> read = parse_expectations(text, error);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(read->run.frames, 300);
  EXPECT_EQ(read->run.profile, EmulationProfile::kHardware);
  EXPECT_EQ(read->run.load_state, 4);
  EXPECT_EQ(read->run.input, written.run.input);
  EXPECT_EQ(read->run.cheats, written.run.cheats);
  EXPECT_EQ(read->run.palette, "sepia");
  ASSERT_EQ(read->scenes.size(), 1u);
  EXPECT_EQ(read->scenes[0].scene, 3);
  EXPECT_EQ(read->scenes[0].frame, 77);
  EXPECT_EQ(read->scenes[0].crc, crc);
  EXPECT_EQ(*read->scenes[0].picture, *written.scenes[0].picture);
}

TEST(Expectations, ADamagedFileNamesTheLine) {
  const struct {
    std::string text;
    std::string error;
  } cases[] = {
      {"frames 10\nsize 4\n", "line 2: unknown entry \"size\""},
      {"frames ten\n", "line 1: a number expected, not \"ten\""},
      {"profile fast\n", "line 1: profile hardware or specified expected, not \"fast\""},
      {"input 10 jump\n", "line 1: input entry 1: unknown button \"jump\""},
      {"cheat 99\n", "line 1: a cheat code expected, not \"99\""},
      {"palette plaid\n", "line 1: a palette preset expected, not \"plaid\""},
      {"# comment\nscene 1 at 5\n", "line 2: \"scene N frame F crc C\" expected"},
      {"picture 00\n", "line 1: a picture without its scene"},
      {"scene 1 frame 5 crc 0\npicture 0011zz\n", "line 2: a damaged picture"},
      {"scene 1 frame 5 crc 0\n", "the last scene has no picture"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_expectations(c.text, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace vantor::cli

// Each game's own choices in the settings file: written and read back
// whatever its title holds, read leniently, and over the defaults.
#include <gtest/gtest.h>

#include <string>

#include "frontend/files/player_settings.h"

namespace vantor {
namespace {

const GameIdentity kQuest{0x3C, "POCKET QUEST"};
// Every kind of byte a header's title may hold but NUL, and spaces at its end.
const GameIdentity kOddTitle{0x00, "A\"B\\C]\x7f\xff\x01 x "};

DmgPalette CustomColours() {
  DmgPalette colours = default_palette_preset().colours;
  colours.obj1 = {0x010203, 0xA0B0C0, 0xFFFFFF, 0x000000};
  return colours;
}

TEST(GameSettings, WrittenChoicesReadBack) {
  PlayerSettings settings;
  settings.hardwareExact = true;
  settings.palette = PaletteChoice{"sepia", {}};
  settings.games[kQuest] = {false, PaletteChoice{"ocean", {}}};
  settings.games[kOddTitle] = {std::nullopt, CustomPalette(CustomColours())};
  settings.games[GameIdentity{0xFF, ""}] = {true, std::nullopt};
  const std::string text = FormatSettings(settings);
  EXPECT_NE(text.find("\n[game 3c \"POCKET QUEST\"]\nhardware_exact=false\npalette=ocean\n"), std::string::npos)
      << text;
  EXPECT_EQ(ParseSettings(text), settings) << text;
}

TEST(GameSettings, ReadingIsLenient) {
  struct Case {
    const char* name;
    const char* text;
    GameSettingsMap games;
    bool hardwareExact;  // the default for the games not chosen
  };
  const Case cases[] = {
      {"a game's own", "[game 3c \"POCKET QUEST\"]\nhardware_exact=1\n", {{kQuest, {true, std::nullopt}}}, false},
      {"the defaults stand outside the sections or in another",
       "[game 3c \"POCKET QUEST\"]\npalette=mint\n[vantor]\nhardware_exact=true\n",
       {{kQuest, {std::nullopt, PaletteChoice{"mint", {}}}}},
       true},
      {"an unreadable section is no one's", "[game 3g \"POCKET QUEST\"]\nhardware_exact=true\n", {}, false},
      {"nor is a title with NUL in it", "[game 3c \"A\\x00B\"]\nhardware_exact=true\n", {}, false},
      {"nor one without its quotes", "[game 3c POCKET QUEST]\nhardware_exact=true\n", {}, false},
      {"values out of range leave the game unchosen",
       "[game 3c \"POCKET QUEST\"]\nhardware_exact=yes\npalette=Sepia\npalette=custom 112233\n",
       {},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PlayerSettings settings = ParseSettings(c.text);
    EXPECT_EQ(settings.games, c.games);
    EXPECT_EQ(settings.hardwareExact, c.hardwareExact);
  }
}

// A title holds no NUL, raw any more than written: it would be written back
// as \x00, which no section reads.
TEST(GameSettings, ARawNulInATitleNamesNoGame) {
  using namespace std::string_literals;
  EXPECT_TRUE(ParseSettings("[game 3c \"A\0B\"]\nhardware_exact=true\n"s).games.empty());
}

TEST(GameSettings, AGamesOwnChoiceComesBeforeTheDefault) {
  PlayerSettings settings;
  settings.hardwareExact = true;
  settings.palette = PaletteChoice{"grey", {}};
  settings.games[kQuest] = {false, CustomPalette(CustomColours())};
  settings.games[kOddTitle] = {std::nullopt, std::nullopt};
  EXPECT_FALSE(ChosenHardwareExact(settings, kQuest));
  EXPECT_EQ(ChosenPalette(settings, kQuest).Colours(), CustomColours());
  for (const std::optional<GameIdentity>& other : {std::optional(kOddTitle), std::optional<GameIdentity>()}) {
    EXPECT_TRUE(ChosenHardwareExact(settings, other));
    EXPECT_EQ(ChosenPalette(settings, other).Colours(), find_palette_preset("grey")->colours);
  }
}

TEST(GameSettings, PaletteChoicesByNameOrTwelveColours) {
  EXPECT_EQ(ParsePaletteChoice("twilight"), (PaletteChoice{"twilight", {}}));
  const PaletteChoice custom = CustomPalette(CustomColours());
  EXPECT_EQ(FormatPaletteChoice(custom),
            "custom d3de34 a5b52b 70831b 284440 d3de34 a5b52b 70831b 284440 010203 a0b0c0 ffffff 000000");
  EXPECT_EQ(ParsePaletteChoice(FormatPaletteChoice(custom)), custom);
  for (const char* wrong : {"", "custom", "custom d3de34", "Twilight",
                            "custom zzzzzz a5b52b 70831b 284440 d3de34 "
                            "a5b52b 70831b 284440 010203 a0b0c0 ffffff 0"}) {
    EXPECT_EQ(ParsePaletteChoice(wrong), std::nullopt) << wrong;
  }
}

}  // namespace
}  // namespace vantor

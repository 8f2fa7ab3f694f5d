// Cheat codes: how their text is read, and what the console does with them.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "support/game_boy_fixture.h"
#include "support/test_support.h"
#include "system/cheat_code.h"
#include "system/console.h"
#include "system/game_boy.h"

namespace vantor::test {
namespace {

struct CodeCase {
  const char* text;
  CheatKind kind;
  uint16_t address;
  uint8_t value;
  std::optional<uint8_t> compare;
};

// Codes from the published lists, with what they are known to do.
TEST(CheatCode, ReadsGameGenieAndGameSharkCodes) {
  const CodeCase cases[] = {
      {"068-5FF-E66", CheatKind::kGameGenie, 0x085F, 0x06, 0x03},  // Adventure Island: 7 lives
      {"05D-49C-E62", CheatKind::kGameGenie, 0x3D49, 0x05, 0x02},
      {"0A1-B9F", CheatKind::kGameGenie, 0x01B9, 0x0A, std::nullopt},  // Addams Family: 10 lives
      {"0a1-b9f", CheatKind::kGameGenie, 0x01B9, 0x0A, std::nullopt},
      {"  00A-17B-C49\t", CheatKind::kGameGenie, 0x4A17, 0x00, 0xC8},
      {"010730D2", CheatKind::kGameShark, 0xD230, 0x07, std::nullopt},
      {"01ff00a0", CheatKind::kGameShark, 0xA000, 0xFF, std::nullopt},
  };
  for (const CodeCase& c : cases) {
    const CheatParse parsed = parse_cheat(c.text);
    ASSERT_TRUE(parsed) << c.text << ": " << parsed.problem;
    EXPECT_EQ(*parsed.code, (CheatCode{c.kind, c.address, c.value, c.compare})) << c.text;
  }
}

TEST(CheatCode, RefusesWhatItCannotUseAndSaysWhy) {
  const std::pair<const char*, const char*> cases[] = {
      {"", "no code given"},
      {"068-5FF-E6", "has 10 characters"},
      {"068+5FF-E66", "expected '-' at position 4"},
      {"06G-5FF-E66", "'G' is not a hexadecimal digit"},
      {"0A1-B97", "patches the ROM (0000-7FFF); this one names 81B9"},
      {"910730D2", "type 91 is not supported"},
      {"01073080", "writes to RAM (A000-DFFF); this one names 8030"},
      {"01-07-30", "has 8 characters"},
  };
  for (const auto& [text, problem] : cases) {
    const CheatParse parsed = parse_cheat(text);
    EXPECT_FALSE(parsed) << text;
    EXPECT_NE(parsed.problem.find(problem), std::string::npos) << text << ": " << parsed.problem;
  }
}

// ld a, 0x11; ldh (0x80), a; ld a, (0xC000); ldh (0x81), a; jr to the start:
// the immediate at 0x0101 is what a Game Genie code patches, 0xC000 what a
// GameShark code writes.
RomSpec cheated_rom() {
  RomSpec spec;
  spec.code = {0x3E, 0x11, 0xE0, 0x80, 0xFA, 0x00, 0xC0, 0xE0, 0x81, 0x18, 0xF5};
  return spec;
}

CheatCode code(const char* text) { return *parse_cheat(text).code; }

uint8_t high_ram(Console& console, uint8_t offset) { return game_boy_of(console).machine.mem.io[offset]; }

TEST(ConsoleCheats, PatchTheCodeTheProcessorRunsAndWriteRamEveryFrame) {
  TempDir dir;
  auto console = console_with_rom(dir, cheated_rom(), "cheat.gb");
  console->run_frame(true);
  EXPECT_EQ(high_ram(*console, 0x80), 0x11);
  // 0x0101 to 0x42, compare 0x11; and 0x5A written to 0xC000.
  const CheatCode genie{CheatKind::kGameGenie, 0x0101, 0x42, 0x11};
  const CheatCode cheats[] = {genie, code("015A00C0")};
  console->set_cheats(cheats);
  console->run_frame(true);
  console->run_frame(true);
  EXPECT_EQ(high_ram(*console, 0x80), 0x42);
  EXPECT_EQ(high_ram(*console, 0x81), 0x5A);
  // A compare byte the ROM does not hold leaves it alone.
  const CheatCode wrong_bank[] = {{CheatKind::kGameGenie, 0x0101, 0x42, 0x12}};
  console->set_cheats(wrong_bank);
  console->run_frame(true);
  EXPECT_EQ(high_ram(*console, 0x80), 0x11);
}

TEST(ConsoleCheats, AResetKeepsThemANewGameDropsThemAndNoStateHoldsThem) {
  TempDir dir;
  auto console = console_with_rom(dir, cheated_rom(), "cheat.gb");
  const CheatCode cheats[] = {{CheatKind::kGameGenie, 0x0101, 0x42, std::nullopt}};
  console->set_cheats(cheats);
  console->run_frame(true);
  const size_t size = console->state_size();
  std::vector<uint8_t> state(size);
  ASSERT_EQ(console->state_save(state), size);
  ASSERT_TRUE(console->reset_game());
  console->run_frame(true);
  EXPECT_EQ(high_ram(*console, 0x80), 0x42);
  // The state loads with the patches in force, and its bytes are those of
  // a game without cheats.
  ASSERT_EQ(console->state_load(state), StateLoadResult::Loaded);
  console->run_frame(true);
  EXPECT_EQ(high_ram(*console, 0x80), 0x42);
  auto plain = console_with_rom(dir, cheated_rom(), "plain.gb");
  EXPECT_EQ(plain->state_size(), size);
  ASSERT_TRUE(console->load_rom((dir.path() / "plain.gb").string()));
  console->run_frame(true);
  EXPECT_EQ(high_ram(*console, 0x80), 0x11);
}

TEST(ConsoleCheats, KeptBesideTheRom) {
  TempDir dir;
  auto console = console_with_rom(dir, cheated_rom(), "cheat.gb");
  EXPECT_EQ(console->cheat_path(), (dir.path() / "cheat.cht").string());
}

}  // namespace
}  // namespace vantor::test

// Games kept in .zip archives, and games for the colour console alone:
// what loads, what is refused with which reason, and that a refusal leaves
// the running game as it was.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "colorize/script.h"
#include "persist/battery.h"
#include "persist/state.h"
#include "support/game_boy_fixture.h"
#include "support/test_support.h"
#include "support/zip_archive.h"
#include "system/game_boy.h"
#include "system/rom_file.h"

namespace vantor {
namespace {

using test::ZipMember;

std::vector<uint8_t> titled_rom(const std::string& title, std::vector<uint8_t> code = {0x18, 0xFE}) {
  test::RomSpec spec;
  spec.title = title;
  spec.code = std::move(code);
  return test::make_rom(spec);
}

std::vector<uint8_t> text_bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Where a little-endian 32-bit field stands in the first header of the kind
// (signature "PK\3\4" for a member's own header, "PK\1\2" for its entry in
// the archive's directory).
size_t field_offset(const std::vector<uint8_t>& archive, uint8_t kind, size_t offset_in_header) {
  const uint8_t signature[] = {'P', 'K', kind, static_cast<uint8_t>(kind + 1)};
  const auto found = std::search(archive.begin(), archive.end(), std::begin(signature), std::end(signature));
  EXPECT_NE(found, archive.end());
  return static_cast<size_t>(found - archive.begin()) + offset_in_header;
}

void put_word(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

// The same field changed in both headers, so that they still agree.
std::vector<uint8_t> with_field(std::vector<uint8_t> archive, size_t local_offset, size_t central_offset,
                                uint32_t value) {
  put_word(archive, field_offset(archive, 3, local_offset), value);
  put_word(archive, field_offset(archive, 1, central_offset), value);
  return archive;
}

class RomArchiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::RomSpec spec;
    spec.code = {0x18, 0xFE};
    game_boy = test::game_boy_with_rom(dir, spec, "running.gb");
    m = &game_boy->machine;
    m->mem.wram[7] = 0x77;
  }
  void expect_unchanged() const {
    EXPECT_EQ(m->unsaved.rom_path, dir.file("running.gb").string());
    EXPECT_EQ(m->mem.wram[7], 0x77);
  }
  std::vector<uint8_t> zip_bytes(const std::vector<ZipMember>& members) const {
    test::write_zip(dir.file("scratch.zip"), members);
    return test::read_file(dir.file("scratch.zip"));
  }
  test::TempDir dir;
  std::unique_ptr<GameBoy> game_boy;
  Machine* m = nullptr;
};

// The first ROM in the archive's order, past folders and other files; the
// game's files are named after the archive, beside it.
TEST_F(RomArchiveTest, TheFirstGameBoyRomOfTheArchiveLoads) {
  const std::vector<uint8_t> first = titled_rom("FIRST");
  test::write_zip(dir.file("Games.ZIP"), {{"manual/", {}},
                                          {"manual/readme.txt", text_bytes("Press Start")},
                                          {"box.png", std::vector<uint8_t>(600, 0x89)},
                                          {"manual/First.GB", first},
                                          {"second.gbc", titled_rom("SECOND")}});
  const RomLoad loaded = load_rom(*game_boy, dir.file("Games.ZIP").string());
  ASSERT_TRUE(loaded) << loaded.problem;
  EXPECT_EQ(loaded.problem, "");
  EXPECT_EQ(m->unsaved.rom_path, dir.file("Games.ZIP").string());
  EXPECT_TRUE(std::equal(first.begin(), first.end(), m->cart.rom_image.get()));
  EXPECT_EQ(m->cart.rom_image_size, first.size());
  EXPECT_EQ(battery_path(*m), dir.file("Games.sav").string());
  EXPECT_EQ(state_path(*m, 3), dir.file("Games.st3").string());
  EXPECT_EQ(script_path(*m, m->unsaved.rom_path), dir.file("FIRST.pal.ini").string());
  run_frame(*game_boy, true);
  EXPECT_EQ(m->cpu.cpu_registers.pc, 0x0100) << "the game runs its own code";
}

TEST_F(RomArchiveTest, ArchivesWithoutAUsableRomAreRefusedWithTheirReason) {
  const std::vector<uint8_t> good = zip_bytes({{"game.gb", titled_rom("GAME")}});
  const size_t crc_local = 14;
  const size_t crc_central = 16;
  std::vector<uint8_t> colour_only = titled_rom("COLOUR");
  colour_only[0x143] = kColourOnlyFlag;
  const std::vector<uint8_t> empty_archive = {'P', 'K', 5, 6, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  const struct {
    const char* name;
    std::vector<uint8_t> archive;
    std::string problem;  // the start of the reason
  } cases[] = {
      {"no ROM", zip_bytes({{"readme.txt", text_bytes("no game here")}, {"game.gb/", {}}}),
       "the archive holds no Game Boy ROM (.gb, .gbc or .sgb)"},
      {"no member at all", empty_archive, "the archive holds no Game Boy ROM (.gb, .gbc or .sgb)"},
      {"no archive", text_bytes("just a text with a .zip name"),
       "not a .zip archive that can be read (Not a zip archive)"},
      {"cut short", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(good.size() / 2)),
       "not a .zip archive that can be read ("},
      {"contents that fail their CRC", with_field(good, crc_local, crc_central, 0x12345678),
       "its ROM game.gb is damaged in the archive (CRC error)"},
      {"larger than any cartridge", zip_bytes({{"big.gb", std::vector<uint8_t>(9u << 20, 0)}}),
       "its ROM big.gb is too large for a cartridge (9437184 bytes; at most 8 MiB)"},
      {"too short for a header", zip_bytes({{"tiny.gb", std::vector<uint8_t>(24, 0)}}),
       "its ROM tiny.gb is too short to hold a cartridge header (24 bytes)"},
      {"for the Game Boy Color alone", zip_bytes({{"colour.gbc", colour_only}}),
       "it runs on the Game Boy Color alone (header byte 0x143 is 0xC0)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    test::write_file(dir.file("bad.zip"), c.archive);
    const RomLoad loaded = load_rom(*game_boy, dir.file("bad.zip").string());
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(loaded.problem.starts_with(c.problem)) << loaded.problem;
    expect_unchanged();
  }
}

// A member that inflates to more than its headers say is read no further
// than they say, and refused: what the headers give is all the memory it
// gets, whatever the archive holds.
TEST_F(RomArchiveTest, AMemberLargerThanItsHeadersSayIsRefused) {
  const size_t size_local = 22;
  const size_t size_central = 24;
  const std::vector<uint8_t> bomb =
      with_field(zip_bytes({{"bomb.gb", std::vector<uint8_t>(9u << 20, 0)}}), size_local, size_central, 32768);
  RomImage image;
  std::string problem;
  EXPECT_FALSE(read_zip_rom_image(bomb, image, problem));
  EXPECT_EQ(problem, "its ROM bomb.gb is damaged in the archive (longer than the archive says)");
  EXPECT_EQ(image.bytes, nullptr);
}

TEST_F(RomArchiveTest, AFolderOrPipeNamedZipIsNoArchive) {
  std::filesystem::create_directory(dir.file("folder.zip"));
  test::make_named_pipe(dir.file("pipe.zip"));
  for (const char* name : {"folder.zip", "pipe.zip", "missing.zip"}) {
    EXPECT_FALSE(load_rom(*game_boy, dir.file(name).string())) << name;
    expect_unchanged();
  }
}

// 0x143 = 0xC0 is a game the monochrome console cannot run; 0x80 runs on
// both, and runs here as it runs on the monochrome one.
TEST_F(RomArchiveTest, GamesForTheColourConsoleAloneAreRefused) {
  for (const uint8_t flag : {uint8_t{0xC0}, uint8_t{0x80}, uint8_t{0x00}}) {
    SCOPED_TRACE(static_cast<int>(flag));
    std::vector<uint8_t> rom = titled_rom("FLAGS");
    rom[0x143] = flag;
    test::write_file(dir.file("flags.gbc"), rom);
    const RomLoad loaded = load_rom(*game_boy, dir.file("flags.gbc").string());
    EXPECT_EQ(static_cast<bool>(loaded), flag != kColourOnlyFlag);
    if (flag == kColourOnlyFlag) {
      EXPECT_EQ(loaded.problem,
                "it runs on the Game Boy Color alone (header byte 0x143 is 0xC0), and Vantor is a monochrome Game Boy");
      expect_unchanged();
    }
  }
}

// The key of a game's own settings comes from its header alone, the same
// for the game zipped or not, and the same as the loaded game's.
TEST_F(RomArchiveTest, AGameIsKnownByItsHeaderChecksumAndTitle) {
  const std::vector<uint8_t> rom = titled_rom("KNOWN GAME");
  test::write_file(dir.file("known.gb"), rom);
  test::write_zip(dir.file("known.zip"), {{"known.gb", rom}});
  const GameIdentity expected{rom[0x14D], "KNOWN GAME"};
  EXPECT_EQ(game_identity_of(dir.file("known.gb").string()), expected);
  EXPECT_EQ(game_identity_of(dir.file("known.zip").string()), expected);
  test::write_file(dir.file("short.gb"), std::vector<uint8_t>(0x14D, 0));
  EXPECT_EQ(game_identity_of(dir.file("short.gb").string()), std::nullopt);
  EXPECT_EQ(game_identity_of(dir.file("missing.zip").string()), std::nullopt);

  Console console;
  EXPECT_EQ(console.game_identity(), GameIdentity{});
  ASSERT_TRUE(console.load_rom(dir.file("known.zip").string()));
  EXPECT_EQ(console.game_identity(), expected);
}

}  // namespace
}  // namespace vantor

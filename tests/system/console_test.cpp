// The console as the front ends drive it: what it hands out, what it takes
// in, and that neither depends on reaching the machine inside.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "support/game_boy_fixture.h"
#include "support/test_support.h"
#include "system/console.h"
#include "system/game_boy.h"

namespace vantor::test {
namespace {

namespace fs = std::filesystem;

// Counts the first byte of work RAM up for ever: every frame changes it.
RomSpec counting_rom() {
  RomSpec spec;
  spec.code = {0x21, 0x00, 0xC0, 0x34, 0x18, 0xFD};  // ld hl, 0xC000; inc (hl); jr -3
  return spec;
}

std::vector<uint8_t> state_of(const Console& console) {
  std::vector<uint8_t> state(console.state_size());
  EXPECT_EQ(console.state_save(state), state.size());
  return state;
}

TEST(Console, WithoutAGameGivesABlackPictureAndTakesNoState) {
  Console console;
  EXPECT_FALSE(console.has_game());
  EXPECT_EQ(console.rom_path(), "");
  auto picture = std::make_unique<PictureRgb>();
  picture->fill(0x55);
  console.picture(*picture);
  EXPECT_TRUE(std::all_of(picture->begin(), picture->end(), [](uint8_t byte) { return byte == 0; }));
  EXPECT_EQ(console.rom_facts().rom_path, "");
  EXPECT_EQ(console.script_report().path, "");
  EXPECT_TRUE(console.battery_ram().empty());
  EXPECT_TRUE(console.clock_save().empty());
  const std::vector<uint8_t> bytes(64, 0);
  EXPECT_EQ(console.state_load(bytes), StateLoadResult::Missing);
  EXPECT_FALSE(console.reset_game());
  console.redraw_frame();
}

// Rewind and a libretro core keep states in memory: the bytes are those of
// a slot's file, their size holds for the game, and a buffer that is too
// small or damaged changes nothing.
TEST(Console, StatesGoToMemoryAndBackAsTheSlotsFilesHoldThem) {
  TempDir dir;
  auto console = console_with_rom(dir, counting_rom(), "count.gb");
  console->run_frame(false);
  const size_t size = console->state_size();
  const std::vector<uint8_t> saved = state_of(*console);
  ASSERT_TRUE(console->state_save(3));
  EXPECT_EQ(read_file(dir.file("count.st3")), saved);

  for (int frame = 0; frame < 5; ++frame) console->run_frame(false);
  EXPECT_EQ(console->state_size(), size);
  const std::vector<uint8_t> later = state_of(*console);
  ASSERT_NE(later, saved);

  std::vector<uint8_t> small(size - 1, 0xAA);
  EXPECT_EQ(console->state_save(small), 0u);
  EXPECT_TRUE(std::all_of(small.begin(), small.end(), [](uint8_t byte) { return byte == 0xAA; }));
  std::vector<uint8_t> damaged = saved;
  damaged[0] ^= 0xFF;
  EXPECT_EQ(console->state_load(damaged), StateLoadResult::Invalid);
  EXPECT_EQ(console->state_load(std::span(saved).first(size / 2)), StateLoadResult::Invalid);
  EXPECT_EQ(state_of(*console), later) << "a refused state changes nothing";

  // Loaded from memory, the state is what its slot's file gives (loading
  // restarts DIV, whichever way).
  ASSERT_EQ(console->state_load(3), StateLoadResult::Loaded);
  const std::vector<uint8_t> from_file = state_of(*console);
  for (int frame = 0; frame < 5; ++frame) console->run_frame(false);
  EXPECT_EQ(console->state_load(saved), StateLoadResult::Loaded);
  EXPECT_EQ(state_of(*console), from_file);
}

// The samples a front end takes frame by frame are those vantor-cli --audio
// writes, and each game's start from its power-on.
struct SizeCase {
  uint8_t type;
  uint8_t ram_code;
};

// A front end that keeps states of one size reserves the limit: it holds a
// state of either profile (the hardware one's longer blocks, and the RAM
// only that profile keeps for codes 0x04 and 0x05), and is the same in both.
TEST(Console, TheStateSizeLimitHoldsTheStatesOfEitherProfile) {
  const SizeCase cases[] = {{0x00, 0x00}, {0x03, 0x02}, {0x03, 0x03}, {0x06, 0x00},
                            {0x10, 0x03}, {0x1B, 0x04}, {0x1B, 0x05}, {0x03, 0x07}};
  TempDir dir;
  for (const SizeCase& size_case : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int{size_case.type} << ", RAM code " << int{size_case.ram_code});
    RomSpec spec;
    spec.type = size_case.type;
    spec.ram_code = size_case.ram_code;
    const auto specified = console_with_rom(dir, spec, "game.gb", EmulationProfile::kSpecified);
    const auto hardware = console_with_rom(dir, spec, "game.gb", EmulationProfile::kHardware);
    EXPECT_EQ(specified->state_size_limit(), hardware->state_size_limit());
    EXPECT_LE(specified->state_size(), specified->state_size_limit());
    EXPECT_EQ(hardware->state_size(), hardware->state_size_limit());
  }
  EXPECT_EQ(Console().state_size_limit(), 0u);
}

TEST(Console, FrameSoundIsWhatTheRunnerRecords) {
  TempDir dir;
  constexpr int kFrames = 30;
  const fs::path rom = dir.file("tone.gb");
  write_file(rom, make_rom(tone_rom()));
  Console console;
  ASSERT_TRUE(console.load_rom(rom.string()));
  std::vector<int16_t> samples;
  std::vector<int16_t> first_frame;
  for (int frame = 0; frame < kFrames; ++frame) {
    console.run_frame(true);
    const std::span<const int16_t> frame_samples = console.frame_sound();
    EXPECT_EQ(frame_samples.size() % (2 * platform::kAudioBufferFrames), 0u) << "whole mixes only";
    if (frame == 0) first_frame.assign(frame_samples.begin(), frame_samples.end());
    samples.insert(samples.end(), frame_samples.begin(), frame_samples.end());
  }
  ASSERT_EQ(run_cli("--no-battery --frames " + std::to_string(kFrames) + " --audio " +
                    shell_quote(dir.file("tone.wav")) + " " + shell_quote(rom))
                .status,
            0);
  const std::vector<uint8_t> wav = read_file(dir.file("tone.wav"));
  ASSERT_EQ(wav.size(), 44 + samples.size() * 2);
  std::vector<int16_t> recorded(samples.size());
  std::memcpy(recorded.data(), wav.data() + 44, samples.size() * 2);
  EXPECT_EQ(recorded, samples);
  EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](int16_t sample) { return sample != 0; }));

  ASSERT_TRUE(console.load_rom(rom.string()));
  console.run_frame(true);
  const std::span<const int16_t> again = console.frame_sound();
  EXPECT_TRUE(std::equal(again.begin(), again.end(), first_frame.begin(), first_frame.end()));
}

// A front end that keeps saves itself (a libretro core) reads and writes the
// battery RAM in place; only RAM that outlives a power-off is handed out.
TEST(Console, BatteryRamIsTheCartridgeRamThatOutlivesPowerOff) {
  const struct {
    uint8_t type, ram_code;
    size_t bytes;
  } cases[] = {{0x03, 0x02, 8192}, {0x13, 0x03, 32768}, {0x06, 0x00, 512}, {0x05, 0x00, 0}, {0x00, 0x00, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int{c.type});
    TempDir dir;
    RomSpec spec;
    spec.type = c.type;
    spec.ram_code = c.ram_code;
    spec.rom_code = 0x01;
    spec.size = 65536;
    auto console = console_with_rom(dir, spec);
    const std::span<uint8_t> ram = console->battery_ram();
    ASSERT_EQ(ram.size(), c.bytes);
    if (ram.empty()) continue;
    ram.back() = 0x0A;
    BatteryImage image;
    ASSERT_TRUE(console->battery_image(image));
    EXPECT_EQ(image.bytes.back(), 0x0A);
  }
}

// The clock leaves and comes back in the battery file's trailer, so that a
// core can keep it beside the RAM; bytes that are no trailer are refused.
TEST(Console, TheClockGoesOutAndComesBackAsTheTrailerOfTheBatteryFile) {
  TempDir dir;
  RomSpec spec;
  spec.type = 0x10;  // MBC3 with clock, RAM and battery
  spec.ram_code = 0x02;
  spec.rom_code = 0x01;
  spec.size = 65536;
  EXPECT_TRUE(console_with_rom(dir, spec, "plain.gb")->clock_save().empty()) << "the specified rules run no clock";

  auto console = console_with_rom(dir, spec, "clock.gb", EmulationProfile::kHardware);
  std::vector<uint8_t> trailer = console->clock_save();
  ASSERT_EQ(trailer.size(), 48u);
  trailer[0] = 17;  // the seconds
  trailer[8] = 5;   // the hours
  // Saved in 2099: nothing is counted on, whatever the time now (a later
  // time is no time a battery counted through).
  constexpr uint64_t kIn2099 = 4'070'908'800;
  for (int i = 0; i < 8; ++i) trailer[40 + i] = static_cast<uint8_t>(kIn2099 >> (8 * i));
  EXPECT_FALSE(console->clock_load(std::span(trailer).first(10)));
  ASSERT_TRUE(console->clock_load(trailer));
  const std::vector<uint8_t> back = console->clock_save();
  EXPECT_TRUE(std::equal(back.begin(), back.begin() + 40, trailer.begin()));
}

// The window's status bar and vantor-cli --scenes read the script through
// the report alone.
TEST(Console, TheScriptReportSaysWhatTheScriptIsAndWhatItChose) {
  TempDir dir;
  RomSpec spec;
  spec.title = "REPORT";
  spec.code = {0x18, 0xFE};
  auto console = console_with_rom(dir, spec, "game.gb");
  ScriptReport report = console->script_report();
  EXPECT_EQ(report.path, dir.file("REPORT.pal.ini").string());
  EXPECT_FALSE(report.active);
  EXPECT_FALSE(report.scene.has_value());

  write_text(dir.file("REPORT.pal.ini"), "init:\naddtilecrc 0\nautoshowvramcrc = true\nnosuchcommand\nend\n");
  ASSERT_TRUE(console->reset_game());
  report = console->script_report();
  EXPECT_TRUE(report.active);
  EXPECT_TRUE(report.selects_tiles);
  EXPECT_TRUE(report.shows_scene_checksum);
  EXPECT_EQ(report.errors, 1);
  EXPECT_EQ(report.first_error.rfind("At line 4,", 0), 0u) << report.first_error;
  EXPECT_EQ(console->check_script().checked_path, report.path);
  const std::optional<ScriptCheck> alone = check_script_of_rom(dir.file("game.gb").string());
  ASSERT_TRUE(alone.has_value());
  EXPECT_EQ(alone->errors(), console->check_script().errors());
  EXPECT_FALSE(check_script_of_rom(dir.file("none.gb").string()).has_value());
}

// Sinks attached later replace those before, for the machine and the script alike.
TEST(Console, AttachedSinksHearTheGameUntilOthersReplaceThem) {
  TempDir dir;
  RomSpec spec;
  spec.title = "SINKS";
  // Sends 0x42 on the link port, then switches the LCD off and on, which
  // makes the script check the scene.
  spec.code = {0x3E, 0x42, 0xE0, 0x01, 0x3E, 0x81, 0xE0, 0x02, 0xAF, 0xE0, 0x40, 0x3E, 0x91, 0xE0, 0x40, 0x18, 0xFE};
  write_text(dir.file("SINKS.pal.ini"), "init:\naddtilecrc 0\nend\n");
  auto console = console_with_rom(dir, spec, "sinks.gb");
  std::vector<uint8_t> sent;
  std::vector<ScriptScene> scenes;
  Host host;
  host.serial_out = [&sent](uint8_t byte) { sent.push_back(byte); };
  ScriptHost script_host;
  script_host.on_scene = [&scenes](uint32_t crc, SceneSection section) { scenes.push_back({crc, section}); };
  console->attach(host);
  console->attach(script_host);
  console->run_frame(true);
  EXPECT_EQ(sent, std::vector<uint8_t>{0x42});
  ASSERT_EQ(scenes.size(), 1u);
  EXPECT_EQ(console->script_report().scene, scenes.front());

  console->attach(Host{});
  console->attach(ScriptHost{});
  ASSERT_TRUE(console->reset_game());
  console->run_frame(true);
  EXPECT_EQ(sent.size(), 1u);
  EXPECT_EQ(scenes.size(), 1u);
}

// --info's facts; what the cartridge type runs as follows the game's rules.
TEST(Console, RomFactsFollowTheHeaderAndTheProfile) {
  TempDir dir;
  RomSpec spec;
  spec.type = 0x19;  // MBC5
  spec.title = "FACTS";
  spec.rom_code = 0x01;
  spec.size = 65536;
  const RomFacts specified = console_with_rom(dir, spec, "facts.gb")->rom_facts();
  EXPECT_EQ(specified.rom_path, dir.file("facts.gb").string());
  EXPECT_EQ(specified.title, "FACTS");
  EXPECT_EQ(specified.script_path, dir.file("FACTS.pal.ini").string());
  EXPECT_EQ(specified.battery_path, dir.file("facts.sav").string());
  EXPECT_EQ(specified.rom_size, 65536u);
  EXPECT_EQ(specified.rom_size_byte, 0x01);
  EXPECT_EQ(std::string(specified.controller), "MBC3");
  EXPECT_FALSE(specified.known_type);
  const RomFacts hardware = console_with_rom(dir, spec, "facts.gb", EmulationProfile::kHardware)->rom_facts();
  EXPECT_EQ(std::string(hardware.controller), "MBC5");
  EXPECT_TRUE(hardware.known_type);
}

}  // namespace
}  // namespace vantor::test

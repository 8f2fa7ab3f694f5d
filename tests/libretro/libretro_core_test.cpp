// vantor_libretro.so driven as a libretro front end drives it, through the
// test's own front end: its picture, sound and buttons against vantor-cli on
// the same frames, its states, its battery and clock memory, its options,
// the colorization script and what it says about bad input.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/bus/io.h"
#include "libretro/libretro_front_end.h"
#include "support/png_reader.h"
#include "support/test_support.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using test::LibretroFrontEnd;
using test::shell_quote;

const fs::path kExamples = fs::path(VANTOR_SOURCE_DIR) / "examples";

// The demo and its script in a folder of their own, which the test may change.
fs::path copy_demo(const test::TempDir& dir, bool with_script = true) {
  fs::copy_file(kExamples / "vantor-demo.gb", dir.file("vantor-demo.gb"));
  if (with_script) fs::copy_file(kExamples / "VANTORDEMO.pal.ini", dir.file("VANTORDEMO.pal.ini"));
  return dir.file("vantor-demo.gb");
}

// vantor-cli's picture after the frames, with the pad input and the options
// given.
PictureRgb cli_picture(const fs::path& rom, int frames, const std::string& input = "",
                       const std::string& options = "") {
  const test::TempDir dir;
  const fs::path png = dir.file("shot.png");
  const std::string pad = input.empty() ? "" : " --input-text " + shell_quote(input);
  const test::CliResult run = test::run_cli(options + " --no-battery --frames " + std::to_string(frames) + pad +
                                            " --screenshot " + shell_quote(png) + " " + shell_quote(rom));
  EXPECT_EQ(run.status, 0) << run.err;
  const test::RgbPicture read = test::read_png(png);
  PictureRgb picture{};
  if (read.rgb.size() == picture.size()) std::copy(read.rgb.begin(), read.rgb.end(), picture.begin());
  return picture;
}

// Every scene coloured by one palette of pure colours, which says so: a
// reload runs the scene's section again, not init.
constexpr char kPrimaryScript[] =
    "init:\n"
    "  end\n"
    "[default]:\n"
    "  setpalette 1, rgb(255, 0, 0), rgb(0, 255, 0), rgb(0, 0, 255), rgb(0, 0, 0)\n"
    "  addtilerule 0, 383, 1\n"
    "  msgbox \"every tile in primaries\"\n"
    "  end\n";

// The picture with each pixel in the pure colour of its shade, as the
// script above draws it: a pixel of another colour comes out black.
PictureRgb primary_picture(const PictureRgb& picture) {
  PictureRgb primary{};
  for (size_t at = 0; at < picture.size(); at += 3) {
    const bool pure = (picture[at] == 255) + (picture[at + 1] == 255) + (picture[at + 2] == 255) == 1 &&
                      picture[at] + picture[at + 1] + picture[at + 2] == 255;
    for (int channel = 0; channel < 3; ++channel) primary[at + channel] = pure ? picture[at + channel] : 0;
  }
  return primary;
}

// The demo's picture in the console's own shades, without its script.
PictureRgb uncoloured_demo(int frames, const std::string& input = "") {
  const test::TempDir dir;
  return cli_picture(copy_demo(dir, false), frames, input);
}

std::vector<int16_t> wav_samples(const fs::path& wav) {
  const std::vector<uint8_t> bytes = test::read_file(wav);
  std::vector<int16_t> samples;
  for (size_t at = 44; at + 1 < bytes.size(); at += 2) {
    samples.push_back(static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8));
  }
  return samples;
}

TEST(LibretroCore, SaysWhatItIsAndHowItRuns) {
  LibretroFrontEnd front_end;
  ASSERT_TRUE(front_end.ok());
  const retro_system_info info = front_end.system_info();
  EXPECT_STREQ(info.library_name, "Vantor");
  EXPECT_STREQ(info.valid_extensions, "gb|dmg|gbc|sgb");
  EXPECT_TRUE(info.need_fullpath);
  const retro_system_av_info av = front_end.av_info();
  EXPECT_EQ(av.geometry.base_width, 160u);
  EXPECT_EQ(av.geometry.base_height, 144u);
  EXPECT_DOUBLE_EQ(av.timing.fps, 4194304.0 / 70224.0);
  EXPECT_DOUBLE_EQ(av.timing.sample_rate, 44100.0);
  EXPECT_EQ(front_end.declared_options().count("vantor_emulation_profile"), 1u);
  EXPECT_EQ(front_end.declared_options().at("vantor_show_scene_checksum"), "Show scene checksum; off|on");
}

// The same frames as vantor-cli, pressed buttons included: the demo's title,
// Start at frame 30, Select at 90, coloured by its script; and a shared ROM.
TEST(LibretroCore, ShowsThePictureOfVantorCliAtTheSameFrame) {
  const test::TempDir dir;
  const fs::path demo = copy_demo(dir);
  LibretroFrontEnd front_end;
  ASSERT_TRUE(front_end.load(demo.string()));
  front_end.run(30);
  front_end.hold({RETRO_DEVICE_ID_JOYPAD_START});
  front_end.run(1);
  front_end.hold({});
  front_end.run(59);
  const PictureRgb playfield = front_end.picture();
  EXPECT_EQ(playfield, cli_picture(demo, 90, "30 start; 31 none"));
  front_end.hold({RETRO_DEVICE_ID_JOYPAD_SELECT});
  front_end.run(1);
  front_end.hold({});
  front_end.run(29);
  EXPECT_EQ(front_end.picture(), cli_picture(demo, 120, "30 start; 31 none; 90 select; 91 none"));
  EXPECT_NE(front_end.picture(), playfield);
  EXPECT_NE(front_end.picture(), uncoloured_demo(120, "30 start; 31 none; 90 select; 91 none"))
      << "the script colours the second screen";
  EXPECT_EQ(front_end.frames_shown(), 120);

  VANTOR_REQUIRE_TESTROM(cpu_instrs, "blargg/cpu_instrs.gb");
  ASSERT_TRUE(front_end.load(cpu_instrs));
  front_end.run(600);
  EXPECT_EQ(front_end.picture(), cli_picture(cpu_instrs, 600));
}

TEST(LibretroCore, PlaysTheSamplesOfVantorCliAudio) {
  const test::TempDir dir;
  const fs::path tone = dir.file("tone.gb");
  test::write_file(tone, test::make_rom(test::tone_rom()));
  std::vector<fs::path> roms = {tone};
  if (const std::string sound = test::testrom("blargg/dmg_sound.gb"); !sound.empty()) roms.emplace_back(sound);
  for (const fs::path& rom : roms) {
    SCOPED_TRACE(rom.string());
    const fs::path wav = dir.file("run.wav");
    ASSERT_EQ(test::run_cli("--no-battery --frames 300 --audio " + shell_quote(wav) + " " + shell_quote(rom)).status,
              0);
    LibretroFrontEnd front_end;
    ASSERT_TRUE(front_end.load(rom.string()));
    front_end.run(300);
    const std::vector<int16_t> expected = wav_samples(wav);
    ASSERT_GT(expected.size(), 300u * 2 * 512);
    EXPECT_EQ(front_end.samples(), expected);
  }
}

// A state taken, the game run on, the state put back: the same frames again.
TEST(LibretroCore, StatesRoundTripAtOneSizeAndRefuseDamage) {
  const test::TempDir dir;
  LibretroFrontEnd front_end;
  ASSERT_TRUE(front_end.load(copy_demo(dir).string()));
  front_end.run(30);
  front_end.hold({RETRO_DEVICE_ID_JOYPAD_START});
  front_end.run(2);
  front_end.hold({RETRO_DEVICE_ID_JOYPAD_RIGHT});
  const size_t size = front_end.state_size();
  const std::vector<uint8_t> state = front_end.serialize();
  ASSERT_EQ(state.size(), size);
  front_end.run(40);
  const PictureRgb later = front_end.picture();
  EXPECT_EQ(front_end.state_size(), size);

  ASSERT_TRUE(front_end.unserialize(state));
  front_end.run(40);
  EXPECT_EQ(front_end.picture(), later);
  const std::vector<uint8_t> later_state = front_end.serialize();

  std::vector<uint8_t> wrong_magic = state;
  wrong_magic[0] ^= 0xFF;
  const std::vector<uint8_t> cut(state.begin(), state.begin() + static_cast<long>(size / 2));
  for (const auto& damaged : {wrong_magic, cut, std::vector<uint8_t>{}}) {
    front_end.forget_messages();
    EXPECT_FALSE(front_end.unserialize(damaged));
    EXPECT_TRUE(front_end.said("cannot load the state: ")) << damaged.size();
    EXPECT_EQ(front_end.serialize(), later_state) << "a refused state changes nothing";
  }

  // The other profile's states are longer; the size stays the same for the game.
  front_end.set_option("vantor_emulation_profile", "Hardware-exact");
  front_end.run(1);
  EXPECT_TRUE(front_end.said("Hardware-exact emulation from the next restart"));
  front_end.reset();
  EXPECT_TRUE(front_end.said("Hardware-exact emulation"));
  EXPECT_EQ(front_end.state_size(), size);
  front_end.run(10);
  const std::vector<uint8_t> hardware_state = front_end.serialize();
  ASSERT_EQ(hardware_state.size(), size);
  front_end.run(10);
  const PictureRgb hardware_later = front_end.picture();
  ASSERT_TRUE(front_end.unserialize(hardware_state));
  front_end.run(10);
  EXPECT_EQ(front_end.picture(), hardware_later);
}

// An MBC1 cartridge with 8 KiB of battery RAM that enables it, writes 0x42 at
// 0xA000 and copies 0xA001 to 0xA002 each time round.
test::RomSpec battery_rom() {
  test::RomSpec spec;
  spec.type = 0x03;
  spec.ram_code = 0x02;
  spec.code = {0x3E, 0x0A, 0xEA, 0x00, 0x00,        // ld a, 0x0A; ld (0x0000), a
               0x3E, 0x42, 0xEA, 0x00, 0xA0,        // ld a, 0x42; ld (0xA000), a
               0xFA, 0x01, 0xA0, 0xEA, 0x02, 0xA0,  // ld a, (0xA001); ld (0xA002), a
               0x18, 0xF1};                         // jr back to the start
  return spec;
}

TEST(LibretroCore, KeepsTheBatteryInTheFrontEndsMemoryAndWritesNoFile) {
  const test::TempDir dir;
  const fs::path rom = dir.file("battery.gb");
  test::write_file(rom, test::make_rom(battery_rom()));
  LibretroFrontEnd front_end;
  ASSERT_TRUE(front_end.load(rom.string()));
  ASSERT_EQ(front_end.memory_size(RETRO_MEMORY_SAVE_RAM), 8192u);
  EXPECT_EQ(front_end.memory_size(RETRO_MEMORY_RTC), 0u);
  // The front end puts its save in place after the load, before the first frame.
  uint8_t* ram = front_end.memory(RETRO_MEMORY_SAVE_RAM);
  ram[1] = 0x77;
  ram[5] = 0x55;
  front_end.run(2);
  EXPECT_EQ(ram[0], 0x42) << "what the game writes reaches the front end's copy";
  EXPECT_EQ(ram[2], 0x77) << "the game reads the front end's save";
  // A restart keeps the battery RAM, as the console's own power switch does.
  front_end.reset();
  front_end.run(1);
  EXPECT_EQ(front_end.memory(RETRO_MEMORY_SAVE_RAM), ram);
  EXPECT_EQ(ram[5], 0x55);
  EXPECT_EQ(ram[2], 0x77);
  front_end.unload();
  EXPECT_FALSE(fs::exists(dir.file("battery.sav")));
}

TEST(LibretroCore, KeepsTheMbc3ClockInTheFrontEndsMemory) {
  const test::TempDir dir;
  const fs::path rom = dir.file("clock.gb");
  test::RomSpec spec;
  spec.type = 0x10;  // MBC3 with timer, RAM and battery
  spec.ram_code = 0x02;
  spec.code = {0x18, 0xFE};
  test::write_file(rom, test::make_rom(spec));
  LibretroFrontEnd front_end;
  ASSERT_TRUE(front_end.load(rom.string()));
  EXPECT_EQ(front_end.memory_size(RETRO_MEMORY_RTC), 0u) << "the specified profile has no clock";
  front_end.set_option("vantor_emulation_profile", "Hardware-exact");
  ASSERT_TRUE(front_end.load(rom.string()));
  ASSERT_EQ(front_end.memory_size(RETRO_MEMORY_RTC), 48u);
  // A saved clock at 3 days, 2:01:30, saved just now.
  uint8_t* clock = front_end.memory(RETRO_MEMORY_RTC);
  const uint8_t counters[5] = {30, 1, 2, 3, 0};
  std::fill(clock, clock + 48, 0);
  for (int i = 0; i < 5; ++i) clock[i * 4] = clock[20 + i * 4] = counters[i];
  const auto now = static_cast<uint64_t>(std::time(nullptr));
  for (int i = 0; i < 8; ++i) clock[40 + i] = static_cast<uint8_t>(now >> (8 * i));
  front_end.run(60 * 3);
  EXPECT_GE(clock[0], 32) << "the clock counts on from the front end's save";
  EXPECT_EQ(clock[8], 2);
  EXPECT_EQ(clock[12], 3);
}

TEST(LibretroCore, ColoursTheDemoByItsScriptAndReloadsItLive) {
  const test::TempDir dir;
  const fs::path demo = copy_demo(dir);
  LibretroFrontEnd front_end;
  ASSERT_TRUE(front_end.load(demo.string()));
  EXPECT_TRUE(front_end.said("script loaded"));
  front_end.run(20);
  const PictureRgb title = front_end.picture();
  EXPECT_EQ(title, cli_picture(demo, 20));
  EXPECT_NE(title, uncoloured_demo(20));

  // A script of the test's own in its place: red, green and blue everywhere,
  // seen once the core has read it again, with its msgbox said on screen.
  test::write_text(dir.file("VANTORDEMO.pal.ini"), kPrimaryScript);
  EXPECT_TRUE(test::eventually([&] {
    front_end.run(1);
    return front_end.said("script reloaded");
  }));
  EXPECT_TRUE(front_end.said("Script message: every tile in primaries"));
  front_end.run(1);
  EXPECT_EQ(front_end.picture(), primary_picture(front_end.picture()));
  EXPECT_NE(front_end.picture(), title);

  // Broken, then gone: each is said, and the game goes on.
  front_end.forget_messages();
  test::write_text(dir.file("VANTORDEMO.pal.ini"), "init:\n  end\n[default]:\n  adtilerule 0, 1\n  end\n");
  EXPECT_TRUE(test::eventually([&] {
    front_end.run(1);
    return front_end.said("Script error: ");
  }));
  fs::remove(dir.file("VANTORDEMO.pal.ini"));
  front_end.reset();
  EXPECT_TRUE(front_end.said("no colorization script VANTORDEMO.pal.ini beside the game"));
  front_end.run(20);
  EXPECT_EQ(front_end.picture(), uncoloured_demo(20));
}

TEST(LibretroCore, ShowsSceneChecksumsWhenAsked) {
  const test::TempDir dir;
  LibretroFrontEnd front_end;
  ASSERT_TRUE(front_end.load(copy_demo(dir).string()));
  front_end.run(5);
  EXPECT_FALSE(front_end.said("Scene ")) << "off by default";
  front_end.set_option("vantor_show_scene_checksum", "on");
  front_end.run(1);
  ASSERT_TRUE(front_end.said("Scene ")) << "the scene of now, at once";
  front_end.forget_messages();
  front_end.hold({RETRO_DEVICE_ID_JOYPAD_START});
  front_end.run(2);
  front_end.hold({});
  front_end.run(30);
  EXPECT_TRUE(front_end.said("Scene ")) << "each new scene";
}

// The palette option names the presets, the default first, and colours a
// game without a script from the next frame as vantor-cli --palette does; a
// name no preset has gives the default colours.
TEST(LibretroCore, ColoursAGameWithoutAScriptInThePaletteChosen) {
  const test::TempDir dir;
  const fs::path demo = copy_demo(dir, false);
  LibretroFrontEnd front_end;
  ASSERT_TRUE(front_end.load(demo.string()));
  EXPECT_NE(front_end.declared_options().at("vantor_palette").find("; greens|grey|olive|sepia|"), std::string::npos);
  front_end.run(20);
  front_end.set_option("vantor_palette", "sepia");
  front_end.run(1);
  const PictureRgb sepia = cli_picture(demo, 21, "", "--palette sepia");
  EXPECT_EQ(front_end.picture(), sepia);
  EXPECT_NE(sepia, uncoloured_demo(21));
  front_end.set_option("vantor_palette", "no such preset");
  front_end.run(1);
  EXPECT_EQ(front_end.picture(), uncoloured_demo(22));
}

// A STOP at the entry point: the specified profile skips it and says that
// the other rules would run it.
TEST(LibretroCore, PointsToTheHardwareProfileWhenAGameNeedsIt) {
  const test::TempDir dir;
  const fs::path rom = dir.file("stop.gb");
  test::RomSpec spec;
  spec.code = {0x10, 0x00, 0x18, 0xFE};
  test::write_file(rom, test::make_rom(spec));
  LibretroFrontEnd front_end;
  ASSERT_TRUE(front_end.load(rom.string()));
  front_end.run(2);
  EXPECT_TRUE(front_end.said("this game may need Hardware-exact emulation: Emulation profile in the core options"));
}

struct BadRom {
  const char* name;
  std::vector<uint8_t> bytes;
  const char* message;
};

std::vector<uint8_t> colour_only_rom() {
  std::vector<uint8_t> rom = test::make_rom({});
  rom[0x143] = 0xC0;
  return rom;
}

// Each is refused with a message, and the core goes on to load the next game.
TEST(LibretroCore, RefusesWhatItCannotRunWithAMessage) {
  const test::TempDir dir;
  const std::vector<BadRom> roms = {
      {"missing.gb", {}, "cannot load ROM missing.gb: No such file or directory"},
      {"short.gb", std::vector<uint8_t>(24, 0), "cannot load ROM short.gb: too short to hold a cartridge header"},
      {"colour.gbc", colour_only_rom(), "cannot load ROM colour.gbc: it runs on the Game Boy Color alone"},
  };
  LibretroFrontEnd front_end;
  for (const BadRom& rom : roms) {
    SCOPED_TRACE(rom.name);
    if (!rom.bytes.empty()) test::write_file(dir.file(rom.name), rom.bytes);
    front_end.forget_messages();
    EXPECT_FALSE(front_end.load(dir.file(rom.name).string()));
    EXPECT_TRUE(front_end.said(rom.message)) << (front_end.messages().empty() ? "" : front_end.messages().back());
    front_end.run(1);
    EXPECT_EQ(front_end.state_size(), 0u);
    EXPECT_FALSE(front_end.unserialize(std::vector<uint8_t>(64, 0)));
  }
  std::vector<uint8_t> dual = colour_only_rom();
  dual[0x143] = 0x80;
  test::write_file(dir.file("dual.gbc"), dual);
  EXPECT_TRUE(front_end.load(dir.file("dual.gbc").string())) << "a game that also runs on the monochrome console";
  front_end.run(1);
}

}  // namespace
}  // namespace vantor

// The mooneye test ROMs, run by the hardware-exact profile. Each ROM ends by
// sending the Fibonacci numbers 3, 5, 8, 13, 21, 34 on the link port when it
// passes and 0x42 six times when it fails. The table holds every ROM with the
// verdict it gives today: a ROM listed as failing that starts to pass fails
// its test too, so that whoever fixes it turns its entry into a pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "support/png_reader.h"
#include "support/test_support.h"
#include "system/console.h"
#include "system/game_boy.h"
#include "video/frame_rgb.h"

namespace vantor {
namespace {

const std::string kPassBytes = {3, 5, 8, 13, 21, 34};
const std::string kFailBytes(kPassBytes.size(), 0x42);
// The slowest passing ROMs report within 360 frames (the RAM enable tests
// of MBC1 and MBC2, which write every address of the register area); one
// that hangs is given up on after this.
constexpr int kFrameBudget = 600;
// The picture ROM has drawn its screen for good by then.
constexpr int kPictureFrames = 20;

enum class Verdict : uint8_t {
  kPasses,
  kFails,    // sends the failure bytes, or nothing, for the reason given
  kPicture,  // reports on the screen only: compared with the console's picture beside it
};

struct MooneyeCase {
  const char* rom;  // under mooneye/
  Verdict verdict;
  // Why a ROM does not pass; for a picture, the console's picture under mooneye/.
  const char* reason = "";
};

// What the ROM sent on the link port, up to its six verdict bytes, and the
// frames it took. A ROM that tests the port itself sends bytes of its own
// before them.
struct Report {
  std::string bytes;
  int frames = 0;
};

Report run_until_report(const std::string& path) {
  auto game_boy = std::make_unique<GameBoy>();
  Report report;
  game_boy->machine.host.serial_out = [&report](uint8_t byte) { report.bytes.push_back(static_cast<char>(byte)); };
  if (!load_rom(*game_boy, path, EmulationProfile::kHardware).loaded) return report;
  const auto reported = [&report] { return report.bytes.ends_with(kPassBytes) || report.bytes.ends_with(kFailBytes); };
  while (!reported() && report.frames < kFrameBudget) {
    run_frame(*game_boy, false);
    ++report.frames;
  }
  return report;
}

// Each picture's colours numbered from the darkest, so that pictures drawn
// in different shades of the same four compare equal.
std::vector<int> shade_ranks(const uint8_t* rgb, size_t pixels) {
  std::vector<int> brightness(pixels);
  for (size_t i = 0; i < pixels; ++i) brightness[i] = rgb[3 * i] + rgb[3 * i + 1] + rgb[3 * i + 2];
  std::vector<int> levels = brightness;
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  for (int& value : brightness)
    value = static_cast<int>(std::lower_bound(levels.begin(), levels.end(), value) - levels.begin());
  return brightness;
}

// How many pixels of the ROM's picture differ from the one beside it.
size_t pixels_unlike_reference(const std::string& path, const std::string& reference_path) {
  auto console = std::make_unique<Console>();
  EXPECT_TRUE(console->load_rom(path, EmulationProfile::kHardware).loaded);
  for (int frame = 0; frame < kPictureFrames; ++frame) console->run_frame(true);
  auto picture = std::make_unique<PictureRgb>();
  console->picture(*picture);
  const test::RgbPicture reference = test::read_png(reference_path);
  if (reference.width != kScreenWidth || reference.height != kScreenHeight) return kScreenPixels;
  const std::vector<int> ours = shade_ranks(picture->data(), kScreenPixels);
  const std::vector<int> theirs = shade_ranks(reference.rgb.data(), kScreenPixels);
  size_t unlike = 0;
  for (size_t i = 0; i < ours.size(); ++i) unlike += ours[i] != theirs[i] ? 1 : 0;
  return unlike;
}

bool passed(const Report& report) { return report.bytes.ends_with(kPassBytes); }

std::string shown(const std::string& bytes) {
  std::string text;
  for (const char byte : bytes) text += std::to_string(static_cast<uint8_t>(byte)) + " ";
  return text.empty() ? "nothing " : text;
}

void PrintTo(const MooneyeCase& c, std::ostream* out) { *out << c.rom; }

class MooneyeRom : public ::testing::TestWithParam<MooneyeCase> {};

TEST_P(MooneyeRom, GivesItsListedVerdict) {
  const MooneyeCase& c = GetParam();
  VANTOR_REQUIRE_TESTROM(path, std::string("mooneye/") + c.rom);
  if (c.verdict == Verdict::kPicture) {
    VANTOR_REQUIRE_TESTROM(reference, std::string("mooneye/") + c.reason);
    EXPECT_EQ(pixels_unlike_reference(path, reference), 0u) << "pixels unlike " << c.reason;
    return;
  }
  const Report report = run_until_report(path);
  if (c.verdict == Verdict::kPasses) {
    EXPECT_TRUE(passed(report)) << "sent " << shown(report.bytes) << "in " << report.frames << " frames";
  } else {
    EXPECT_FALSE(passed(report)) << "now passes: list it as passing (it failed because " << c.reason << ")";
  }
}

const MooneyeCase kCases[] = {
    {"acceptance/add_sp_e_timing.gb", Verdict::kPasses},
    {"acceptance/bits/mem_oam.gb", Verdict::kPasses},
    {"acceptance/bits/reg_f.gb", Verdict::kPasses},
    {"acceptance/bits/unused_hwio-GS.gb", Verdict::kPasses},
    {"acceptance/boot_div-dmgABCmgb.gb", Verdict::kPasses},
    {"acceptance/boot_hwio-dmgABCmgb.gb", Verdict::kPasses},
    {"acceptance/boot_regs-dmgABC.gb", Verdict::kPasses},
    {"acceptance/call_cc_timing.gb", Verdict::kPasses},
    {"acceptance/call_cc_timing2.gb", Verdict::kPasses},
    {"acceptance/call_timing.gb", Verdict::kPasses},
    {"acceptance/call_timing2.gb", Verdict::kPasses},
    {"acceptance/di_timing-GS.gb", Verdict::kPasses},
    {"acceptance/div_timing.gb", Verdict::kPasses},
    {"acceptance/ei_sequence.gb", Verdict::kPasses},
    {"acceptance/ei_timing.gb", Verdict::kPasses},
    {"acceptance/halt_ime0_ei.gb", Verdict::kPasses},
    {"acceptance/halt_ime0_nointr_timing.gb", Verdict::kPasses},
    {"acceptance/halt_ime1_timing.gb", Verdict::kPasses},
    {"acceptance/halt_ime1_timing2-GS.gb", Verdict::kPasses},
    {"acceptance/if_ie_registers.gb", Verdict::kPasses},
    {"acceptance/instr/daa.gb", Verdict::kPasses},
    {"acceptance/interrupts/ie_push.gb", Verdict::kPasses},
    {"acceptance/intr_timing.gb", Verdict::kPasses},
    {"acceptance/jp_cc_timing.gb", Verdict::kPasses},
    {"acceptance/jp_timing.gb", Verdict::kPasses},
    {"acceptance/ld_hl_sp_e_timing.gb", Verdict::kPasses},
    {"acceptance/oam_dma/basic.gb", Verdict::kPasses},
    {"acceptance/oam_dma/reg_read.gb", Verdict::kPasses},
    {"acceptance/oam_dma/sources-GS.gb", Verdict::kPasses},
    {"acceptance/oam_dma_restart.gb", Verdict::kPasses},
    {"acceptance/oam_dma_start.gb", Verdict::kPasses},
    {"acceptance/oam_dma_timing.gb", Verdict::kPasses},
    {"acceptance/pop_timing.gb", Verdict::kPasses},
    {"acceptance/ppu/hblank_ly_scx_timing-GS.gb", Verdict::kPasses},
    {"acceptance/ppu/intr_1_2_timing-GS.gb", Verdict::kPasses},
    {"acceptance/ppu/intr_2_0_timing.gb", Verdict::kPasses},
    {"acceptance/ppu/intr_2_mode0_timing.gb", Verdict::kPasses},
    {"acceptance/ppu/intr_2_mode0_timing_sprites.gb", Verdict::kPasses},
    {"acceptance/ppu/intr_2_mode3_timing.gb", Verdict::kPasses},
    {"acceptance/ppu/intr_2_oam_ok_timing.gb", Verdict::kPasses},
    {"acceptance/ppu/lcdon_timing-GS.gb", Verdict::kPasses},
    {"acceptance/ppu/lcdon_write_timing-GS.gb", Verdict::kPasses},
    {"acceptance/ppu/stat_irq_blocking.gb", Verdict::kPasses},
    {"acceptance/ppu/stat_lyc_onoff.gb", Verdict::kPasses},
    {"acceptance/ppu/vblank_stat_intr-GS.gb", Verdict::kPasses},
    {"acceptance/push_timing.gb", Verdict::kPasses},
    {"acceptance/rapid_di_ei.gb", Verdict::kPasses},
    {"acceptance/ret_cc_timing.gb", Verdict::kPasses},
    {"acceptance/ret_timing.gb", Verdict::kPasses},
    {"acceptance/reti_intr_timing.gb", Verdict::kPasses},
    {"acceptance/reti_timing.gb", Verdict::kPasses},
    {"acceptance/rst_timing.gb", Verdict::kPasses},
    {"acceptance/serial/boot_sclk_align-dmgABCmgb.gb", Verdict::kPasses},
    {"acceptance/timer/div_write.gb", Verdict::kPasses},
    {"acceptance/timer/rapid_toggle.gb", Verdict::kPasses},
    {"acceptance/timer/tim00.gb", Verdict::kPasses},
    {"acceptance/timer/tim00_div_trigger.gb", Verdict::kPasses},
    {"acceptance/timer/tim01.gb", Verdict::kPasses},
    {"acceptance/timer/tim01_div_trigger.gb", Verdict::kPasses},
    {"acceptance/timer/tim10.gb", Verdict::kPasses},
    {"acceptance/timer/tim10_div_trigger.gb", Verdict::kPasses},
    {"acceptance/timer/tim11.gb", Verdict::kPasses},
    {"acceptance/timer/tim11_div_trigger.gb", Verdict::kPasses},
    {"acceptance/timer/tima_reload.gb", Verdict::kPasses},
    {"acceptance/timer/tima_write_reloading.gb", Verdict::kPasses},
    {"acceptance/timer/tma_write_reloading.gb", Verdict::kPasses},
    {"emulator-only/mbc1/bits_bank1.gb", Verdict::kPasses},
    {"emulator-only/mbc1/bits_bank2.gb", Verdict::kPasses},
    {"emulator-only/mbc1/bits_mode.gb", Verdict::kPasses},
    {"emulator-only/mbc1/bits_ramg.gb", Verdict::kPasses},
    {"emulator-only/mbc1/multicart_rom_8Mb.gb", Verdict::kPasses},
    {"emulator-only/mbc1/ram_256kb.gb", Verdict::kPasses},
    {"emulator-only/mbc1/ram_64kb.gb", Verdict::kPasses},
    {"emulator-only/mbc1/rom_16Mb.gb", Verdict::kPasses},
    {"emulator-only/mbc1/rom_1Mb.gb", Verdict::kPasses},
    {"emulator-only/mbc1/rom_2Mb.gb", Verdict::kPasses},
    {"emulator-only/mbc1/rom_4Mb.gb", Verdict::kPasses},
    {"emulator-only/mbc1/rom_512kb.gb", Verdict::kPasses},
    {"emulator-only/mbc1/rom_8Mb.gb", Verdict::kPasses},
    {"emulator-only/mbc2/bits_ramg.gb", Verdict::kPasses},
    {"emulator-only/mbc2/bits_romb.gb", Verdict::kPasses},
    {"emulator-only/mbc2/bits_unused.gb", Verdict::kPasses},
    {"emulator-only/mbc2/ram.gb", Verdict::kPasses},
    {"emulator-only/mbc2/rom_1Mb.gb", Verdict::kPasses},
    {"emulator-only/mbc2/rom_2Mb.gb", Verdict::kPasses},
    {"emulator-only/mbc2/rom_512kb.gb", Verdict::kPasses},
    {"emulator-only/mbc5/rom_16Mb.gb", Verdict::kPasses},
    {"emulator-only/mbc5/rom_1Mb.gb", Verdict::kPasses},
    {"emulator-only/mbc5/rom_2Mb.gb", Verdict::kPasses},
    {"emulator-only/mbc5/rom_4Mb.gb", Verdict::kPasses},
    {"emulator-only/mbc5/rom_512kb.gb", Verdict::kPasses},
    {"emulator-only/mbc5/rom_8Mb.gb", Verdict::kPasses},
    // Meant to be judged by eye: the reason names the console's picture.
    {"manual-only/sprite_priority.gb", Verdict::kPicture, "manual-only/sprite_priority-dmg.png"},
};

INSTANTIATE_TEST_SUITE_P(Hardware, MooneyeRom, ::testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MooneyeCase>& info) {
                           return test::readable_name(info.param.rom);
                         });

}  // namespace
}  // namespace vantor

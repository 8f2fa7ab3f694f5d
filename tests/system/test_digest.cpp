// Whole-machine fingerprints after long runs: a checksum of every register,
// memory and counter that the emulation carries from one step to the next,
// taken after 1, 100 and 3000 drawn frames. The expected values were first
// recorded from a plain step-by-step frame loop; any shortcut in the frame
// loop, the bus or the timers must leave every one of them unchanged, to the
// clock.
//
// Only a change in what the emulated console does may alter them: a fix to
// the timing of an instruction, the LCD or the timers, to the power-on state,
// to a bank controller or to the pixels drawn (the frame buffer is part of
// the digest). Speed work, refactoring and anything outside the core and the
// renderer must not. After such a fix, and once tests/core/test_step_loop.cpp
// (which checks the frame loop against stepping one instruction at a time)
// passes, re-record the table below by running
//   VANTOR_RECORD_DIGESTS=1 build/tests/test_system --gtest_filter='Roms/MachineDigest.*'
// and pasting the lines it prints over kCases, with the reason in the commit
// message.
#include <gtest/gtest.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <type_traits>

#include "support/game_boy_fixture.h"
#include "support/idle_cart.h"
#include "support/test_support.h"
#include "system/game_boy.h"

namespace vantor {
namespace {

constexpr std::array<int, 3> kCheckpoints = {1, 100, 3000};

class Digest {
 public:
  // Integers go in little-endian whatever the host, so the recorded values
  // hold on any machine.
  template <typename T>
  requires std::is_integral_v<T>
  void add(T value) {
    std::array<Bytef, sizeof(T)> bytes{};
    for (size_t i = 0; i < sizeof(T); ++i) bytes[i] = static_cast<Bytef>(static_cast<uint64_t>(value) >> (8 * i));
    crc_ = crc32(crc_, bytes.data(), static_cast<uInt>(bytes.size()));
  }

  template <typename T, size_t N>
  void add(const std::array<T, N>& values) {
    for (const T& value : values) add(value);
  }

  void add_pixels(const uint32_t* pixels, size_t count) {
    for (size_t i = 0; i < count; ++i) add(pixels[i]);
  }

  uint32_t value() const { return static_cast<uint32_t>(crc_); }

 private:
  uLong crc_ = crc32(0L, Z_NULL, 0);
};

uint32_t machine_digest(const Machine& m) {
  Digest digest;
  const CpuRegisters& r = m.cpu.cpu_registers;
  for (uint16_t pair : {r.bc, r.de, r.hl, r.af, r.pc, r.sp}) digest.add(pair);
  digest.add(m.cpu.ime);
  digest.add(m.cpu.halted);
  digest.add(m.mem.vram);
  digest.add(m.mem.wram);
  digest.add(m.mem.oam);
  digest.add(m.mem.io);
  digest.add(m.cart.cart_ram);
  digest.add(m.cart.rom_size);
  digest.add(m.cart.cart_ram_size);
  digest.add(m.cart.rom_bank);
  digest.add(m.cart.ram_bank);
  digest.add(m.cart.mbc1_mode);
  digest.add(m.cart.ram_enabled);
  digest.add(m.timer.div_counter);
  digest.add(m.timer.tima_counter);
  digest.add(m.lcd.lcd_counter);
  digest.add(m.lcd.window_line);
  digest.add_pixels(m.unsaved.frame_buffer.get(), static_cast<size_t>(kFrameWidth) * kFrameHeight);
  return digest.value();
}

struct DigestCase {
  const char* rom;  // under the shared test ROMs, or "" for the idle cartridge
  const char* name;
  std::array<uint32_t, kCheckpoints.size()> expected;
};

void PrintTo(const DigestCase& c, std::ostream* out) { *out << c.name; }

std::string hex(uint32_t value) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%08X", value);
  return text;
}

std::array<uint32_t, kCheckpoints.size()> digests_at_checkpoints(GameBoy& game_boy) {
  std::array<uint32_t, kCheckpoints.size()> digests{};
  int frames_run = 0;
  for (size_t i = 0; i < kCheckpoints.size(); ++i) {
    while (frames_run < kCheckpoints[i]) {
      run_frame(game_boy, true);
      ++frames_run;
    }
    digests[i] = machine_digest(game_boy.machine);
  }
  return digests;
}

// The shared ROM at path, or the idle cartridge when path is empty.
std::unique_ptr<GameBoy> load_case(const std::string& path, const test::TempDir& dir) {
  if (path.empty()) return test::game_boy_with_image(dir, test::make_idle_cart(), "idle.gb");
  auto game_boy = std::make_unique<GameBoy>();
  if (!load_rom(*game_boy, path)) return nullptr;
  return game_boy;
}

class MachineDigest : public ::testing::TestWithParam<DigestCase> {};

TEST_P(MachineDigest, MatchesTheStepByStepRecording) {
  const DigestCase& c = GetParam();
  std::string path;
  if (*c.rom != '\0') {
    VANTOR_REQUIRE_TESTROM(found, std::string("blargg/") + c.rom);
    path = found;
  }
  const test::TempDir dir;
  auto m = load_case(path, dir);
  ASSERT_NE(m, nullptr);
  const auto digests = digests_at_checkpoints(*m);
  if (std::getenv("VANTOR_RECORD_DIGESTS") != nullptr) {
    static_assert(kCheckpoints.size() == 3, "a recorded line holds three digests");
    std::printf("    {\"%s\", \"%s\", {%s, %s, %s}},\n", c.rom, c.name, hex(digests[0]).c_str(),
                hex(digests[1]).c_str(), hex(digests[2]).c_str());
    return;
  }
  for (size_t i = 0; i < kCheckpoints.size(); ++i) {
    EXPECT_EQ(hex(digests[i]), hex(c.expected[i])) << "after " << kCheckpoints[i] << " frames";
  }
}

const DigestCase kCases[] = {
    {"", "idle_cart", {0x7834724B, 0x19FD0C6D, 0xEE121631}},
    {"01-special.gb", "special", {0x1C97DE88, 0xDC30BC27, 0x7133768D}},
    {"02-interrupts.gb", "interrupts", {0x1A71EFC7, 0x5AC9D608, 0x24517EE0}},
    {"03-op_sp_hl.gb", "op_sp_hl", {0x849A3103, 0x3A5C8BF8, 0x7D586012}},
    {"04-op_r_imm.gb", "op_r_imm", {0x72D88D96, 0x1FFD280D, 0xF6F97AA6}},
    {"05-op_rp.gb", "op_rp", {0x0766AF40, 0x6C188A4E, 0xC5432BAC}},
    {"06-ld_r_r.gb", "ld_r_r", {0x9FC6E90B, 0xF2D94D20, 0x5FDA878A}},
    {"07-jr_jp_call_ret_rst.gb", "jr_jp_call_ret_rst", {0x9F449D31, 0x21DB275B, 0x8CD8EDF1}},
    {"08-misc_instrs.gb", "misc_instrs", {0xBD43D722, 0xDC10C0E0, 0x71130A4A}},
    {"09-op_r_r.gb", "op_r_r", {0x73AEF227, 0x1E9BF87B, 0x84B0EEAA}},
    {"10-bit_ops.gb", "bit_ops", {0x8D228C62, 0x73253556, 0xB9F548FE}},
    {"11-op_a__hl_.gb", "op_a_hl", {0x8324FC2B, 0xD4407DF2, 0x0D18F5E4}},
    {"cpu_instrs.gb", "cpu_instrs", {0xC29EB20F, 0x8137D49F, 0xB5E9A16F}},
    {"instr_timing.gb", "instr_timing", {0x7CEF074A, 0xBCCE778D, 0xA3BD3B13}},
};

INSTANTIATE_TEST_SUITE_P(Roms, MachineDigest, ::testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<DigestCase>& info) { return std::string(info.param.name); });

// The idle cartridge is only worth its place in the table while it really
// sleeps: one V-blank counted per frame, the timer waking it in between, and
// every frame ending on HALT but for those a timer wake-up ran into.
TEST(IdleCart, SleepsBetweenItsInterrupts) {
  const test::TempDir dir;
  auto game_boy = test::game_boy_with_image(dir, test::make_idle_cart(), "idle.gb");
  const Machine* m = &game_boy->machine;
  run_frame(*game_boy, true);
  const uint8_t first_count = m->mem.io[test::kIdleFrameCounter & 0xFF];
  const uint8_t first_scy = m->mem.io[kScy];
  constexpr int kFrames = 100;
  // TIMA overflows every 256 * 1024 clocks, about every 3.7 frames.
  constexpr int kTimerWakes = 27;
  int frames_ending_halted = 0;
  for (int frame = 0; frame < kFrames; ++frame) {
    run_frame(*game_boy, true);
    frames_ending_halted += m->cpu.halted;
  }
  EXPECT_EQ(static_cast<uint8_t>(m->mem.io[test::kIdleFrameCounter & 0xFF] - first_count), kFrames);
  EXPECT_EQ(static_cast<uint8_t>(m->mem.io[kScy] - first_scy), kTimerWakes);
  EXPECT_GE(frames_ending_halted, kFrames - kTimerWakes);
}

}  // namespace
}  // namespace vantor

// ROM patches as a Game Genie makes them: the bytes read, the banks a
// compare byte picks, and the pages the bus still reads in place.
#include <gtest/gtest.h>

#include <vector>

#include "core/bus/bus.h"
#include "core/bus/rom_patches.h"
#include "core/machine.h"
#include "support/bare_machine.h"

namespace vantor {
namespace {

// An MBC1 cartridge of four banks, each byte of bank n at 0x4000 holding n.
std::unique_ptr<Machine> banked_machine() {
  test::RomSpec spec;
  spec.type = 0x01;
  spec.rom_code = 0x01;
  spec.size = 4 * 16384;
  std::vector<uint8_t> rom = test::make_rom(spec);
  for (size_t bank = 1; bank < 4; ++bank) rom[bank * 16384 + 0x0123] = static_cast<uint8_t>(bank);
  rom[0x0150] = 0x77;
  return test::machine_with_image(rom);
}

void select_bank(Machine& m, uint8_t bank) { mem_write(m, 0x2000, bank); }

TEST(RomPatches, ReadsTheValueWhereTheCompareByteMatchesOnly) {
  auto m = banked_machine();
  const RomPatch patches[] = {{0x0150, 0x99, std::nullopt}, {0x4123, 0xAA, 0x02}};
  set_rom_patches(*m, patches);
  EXPECT_EQ(mem_read(*m, 0x0150), 0x99);
  // Bank 2 holds the compare byte at 0x4123; banks 1 and 3 read as they are.
  const uint8_t expected[] = {0, 0x01, 0xAA, 0x03};
  for (uint8_t bank = 1; bank < 4; ++bank) {
    select_bank(*m, bank);
    EXPECT_EQ(mem_read(*m, 0x4123), expected[bank]) << "bank " << int{bank};
  }
  // The rest of a patched page reads as the ROM holds it.
  EXPECT_EQ(mem_read(*m, 0x4124), 0x00);
  EXPECT_EQ(mem_read(*m, 0x0151), 0x00);
}

TEST(RomPatches, OnlyPatchedPagesLeaveTheDirectPathAndNoneWithoutPatches) {
  auto m = banked_machine();
  const auto direct_pages = m->unsaved.read_pages;
  const RomPatch patches[] = {{0x4123, 0xAA, std::nullopt}, {0x9000, 0x11, std::nullopt}};
  set_rom_patches(*m, patches);
  for (int page = 0; page < 16; ++page) {
    if (page == 4) {
      EXPECT_EQ(m->unsaved.read_pages[page], nullptr);
    } else {
      EXPECT_EQ(m->unsaved.read_pages[page], direct_pages[page]) << "page " << page;
    }
  }
  // A bank switch maps the page again, and keeps it with the handlers.
  select_bank(*m, 2);
  EXPECT_EQ(m->unsaved.read_pages[4], nullptr);
  EXPECT_EQ(mem_read(*m, 0x4123), 0xAA);
  // Video RAM is no ROM: the patch for 0x9000 was left out.
  EXPECT_EQ(m->unsaved.rom_patches.patches.size(), 1u);
  set_rom_patches(*m, {});
  EXPECT_NE(m->unsaved.read_pages[4], nullptr);
  EXPECT_EQ(mem_read(*m, 0x4123), 0x02);
}

}  // namespace
}  // namespace vantor

// Feeds arbitrary bytes as the battery file of a cartridge, read as the
// console is switched on: the RAM of any size, and the clock trailer after
// it in both its forms (48 bytes with a 64-bit time, 44 with a 32-bit one).
// The first byte chooses the cartridge; the rest is the file. Whatever the
// file holds, the load may not read or write out of bounds nor do undefined
// arithmetic, and the file written back holds the RAM and a trailer of one
// of the two sizes.
//
//   fuzz_battery fuzz/corpus/battery
#include <stdlib.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/cart/cart.h"
#include "core/cart/cart_type.h"
#include "fuzz_support.h"
#include "persist/battery.h"
#include "system/game_boy.h"

namespace {

struct Cartridge {
  uint8_t type;
  uint8_t ram_code;
  vantor::EmulationProfile profile;
};

constexpr vantor::EmulationProfile kHardware = vantor::EmulationProfile::kHardware;
constexpr vantor::EmulationProfile kSpecified = vantor::EmulationProfile::kSpecified;

// MBC3 with its clock (with and without RAM, and by the rules that run no
// clock but keep its trailer), MBC5 with the two large RAMs, MBC2's own RAM
// and a small MBC1 RAM.
constexpr std::array<Cartridge, 8> kCartridges = {{
    {0x10, 0x02, kHardware},
    {0x10, 0x03, kHardware},
    {0x0F, 0x00, kHardware},
    {0x10, 0x02, kSpecified},
    {0x1B, 0x04, kHardware},
    {0x1B, 0x05, kHardware},
    {0x06, 0x00, kSpecified},
    {0x03, 0x01, kSpecified},
}};

constexpr size_t kRomSize = 65536;
constexpr uint16_t kEntryPoint = 0x100;
// A fixed moment for the second read, so that an input always counts the
// clock on by the same time.
constexpr int64_t kNow = 1'800'000'000;

// The cartridge's ROM loops at its entry point, so that the frame run after
// the load changes nothing but the clock.
std::vector<uint8_t> rom_of(const Cartridge& cartridge) {
  std::vector<uint8_t> rom(kRomSize, 0);
  rom[kEntryPoint] = 0x18;  // JR -2
  rom[kEntryPoint + 1] = 0xFE;
  rom[vantor::kHeaderType] = cartridge.type;
  rom[vantor::kHeaderRomSize] = 0x01;
  rom[vantor::kHeaderRamSize] = cartridge.ram_code;
  return rom;
}

// One console per cartridge for the whole run, loaded once; each input
// switches it on again, which reads the battery file anew.
struct Console {
  std::unique_ptr<vantor::GameBoy> game_boy = std::make_unique<vantor::GameBoy>();
  std::string battery;
};

Console& console(size_t index) {
  static std::array<Console, kCartridges.size()> consoles = [] {
    std::array<Console, kCartridges.size()> made;
    for (size_t i = 0; i < kCartridges.size(); ++i) {
      const std::string rom_path = vantor::fuzz::scratch_folder() + "/game" + std::to_string(i) + ".gb";
      const std::vector<uint8_t> rom = rom_of(kCartridges[i]);
      vantor::fuzz::write_input(rom_path, rom.data(), rom.size());
      if (!vantor::load_rom(*made[i].game_boy, rom_path, kCartridges[i].profile)) abort();
      made[i].battery = vantor::battery_path(made[i].game_boy->machine);
    }
    return made;
  }();
  return consoles[index];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t index = data[0] % kCartridges.size();
  Console& chosen = console(index);
  vantor::fuzz::write_input(chosen.battery, data + 1, size - 1);
  vantor::GameBoy& game_boy = *chosen.game_boy;
  if (!vantor::reset_game(game_boy, kCartridges[index].profile)) abort();
  vantor::battery_load(game_boy.machine, kNow);
  vantor::run_frame(game_boy, false);
  vantor::BatteryImage image;
  if (!vantor::battery_image(game_boy.machine, image, kNow)) return 0;
  const size_t trailer = image.bytes.size() - vantor::cart_ram_in_use(game_boy.machine);
  if (trailer != 0 && trailer != size_t{vantor::kClockTrailerSize} &&
      trailer != size_t{vantor::kShortClockTrailerSize}) {
    __builtin_trap();
  }
  return 0;
}

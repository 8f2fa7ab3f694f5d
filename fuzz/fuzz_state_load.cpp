// Feeds arbitrary bytes to state_load as the file of a slot, in a machine of
// each profile, then lets the machine run a frame from whatever was
// restored, and the same to the libretro core's retro_unserialize (where it
// is built): none may read or write out of bounds, whatever the file holds.
//
//   fuzz_state_load -close_fd_mask=1 fuzz/corpus/state_load
#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/bus/bus.h"
#include "core/cart/cart_type.h"
#include "core_doors.h"
#include "fuzz_support.h"
#include "persist/state.h"
#include "system/game_boy.h"

namespace {

constexpr uint16_t kEntryPoint = 0x100;
constexpr size_t kRomSize = 65536;  // four banks
constexpr int kSlot = 0;

// A 64 KiB MBC1 cartridge with 32 KiB of RAM that loops at its entry point,
// so every bank byte a state may hold has a meaning.
std::vector<uint8_t> cartridge() {
  std::vector<uint8_t> rom(kRomSize, 0);
  rom[kEntryPoint] = 0x18;  // JR -2
  rom[kEntryPoint + 1] = 0xFE;
  rom[vantor::kHeaderType] = 0x03;
  rom[vantor::kHeaderRomSize] = 0x01;
  rom[vantor::kHeaderRamSize] = 0x03;
  return rom;
}

struct Workplace {
  std::string rom_path;
  std::string slot_path;
};

const Workplace& workplace() {
  static const Workplace place = [] {
    const std::string& folder = vantor::fuzz::scratch_folder();
    Workplace created{folder + "/game.gb", folder + "/game.st0"};
    const std::vector<uint8_t> rom = cartridge();
    vantor::fuzz::write_input(created.rom_path, rom.data(), rom.size());
    return created;
  }();
  return place;
}

// The banked windows are read without bounds checks, so they are where a
// restored bank number would show it was accepted wrongly.
void read_banked_windows(vantor::Machine& m) {
  for (uint16_t address : {0x4000, 0x7FFF, 0xA000, 0xBFFF}) (void)vantor::mem_read(m, address);
}

// One machine for the whole run: loading the ROM for every input would cost
// far more than the load under test. Before each input the machine goes back
// to the moment right after the ROM was loaded, counters included, so that
// every input starts from the same machine.
struct Baseline {
  std::unique_ptr<vantor::GameBoy> game_boy = std::make_unique<vantor::GameBoy>();
  vantor::Machine* machine = &game_boy->machine;
  std::vector<uint8_t> state;
  int32_t div_counter = 0;
  int32_t lcd_counter = 0;

  Baseline(const std::string& rom_path, vantor::EmulationProfile profile) {
    if (!vantor::load_rom(*game_boy, rom_path, profile)) abort();
    state = vantor::state_encode(*machine);
    div_counter = machine->timer.div_counter;
    lcd_counter = machine->lcd.lcd_counter;
  }

  vantor::GameBoy& reset() {
    if (vantor::state_restore(*game_boy, state) != vantor::StateLoadResult::Loaded) abort();
    machine->timer.div_counter = div_counter;
    machine->lcd.lcd_counter = lcd_counter;
    machine->lcd.window_line = 0;
    return *game_boy;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Workplace& place = workplace();
  static Baseline specified(place.rom_path, vantor::EmulationProfile::kSpecified);
  static Baseline hardware(place.rom_path, vantor::EmulationProfile::kHardware);
  vantor::fuzz::write_input(place.slot_path, data, size);
#ifdef VANTOR_FUZZ_CORE_DOORS
  vantor::fuzz::core_loads_state(place.rom_path, data, size);
#endif
  for (Baseline* baseline : {&specified, &hardware}) {
    vantor::GameBoy& game_boy = baseline->reset();
    if (vantor::state_load(game_boy, kSlot) != vantor::StateLoadResult::Loaded) continue;
    read_banked_windows(game_boy.machine);
    vantor::run_frame(game_boy, true);
  }
  return 0;
}

#include "support/bare_machine.h"

#include <algorithm>

#include "core/cart/cart.h"
#include "core/lcd/lcd.h"

namespace vantor::test {

namespace {

uint8_t rom_read(Machine& m, uint16_t address) { return m.cart.rom_image[address]; }
void rom_write(Machine&, uint16_t, uint8_t) {}

}  // namespace

std::unique_ptr<Machine> bare_machine() {
  auto m = std::make_unique<Machine>();
  m->cart.rom_image = std::make_unique<uint8_t[]>(kBareRomSize);
  m->cart.rom_image_size = kBareRomSize;
  m->cart.cart_read = &rom_read;
  m->cart.cart_write = &rom_write;
  return m;
}

void lcd_clocks(Machine& machine, int32_t clocks) {
  with_rules(machine.profile, [&]<ProfileRules Rules>(Rules) { lcd_step<Rules>(machine, false, clocks); });
}

void put_rom(Machine& machine, uint16_t address, const std::vector<uint8_t>& bytes) {
  std::copy(bytes.begin(), bytes.end(), machine.cart.rom_image.get() + address);
}

std::unique_ptr<Machine> machine_with_image(const std::vector<uint8_t>& image, std::string* reports,
                                            EmulationProfile profile) {
  auto m = std::make_unique<Machine>();
  m->profile = profile;
  if (reports != nullptr) write_reports_into(m->host, *reports);
  const uint32_t size = cart_image_size(static_cast<uint32_t>(image.size()));
  m->cart.rom_image = std::make_unique<uint8_t[]>(size);
  std::copy(image.begin(), image.end(), m->cart.rom_image.get());
  m->cart.rom_image_size = size;
  machine_power_on(*m);
  cart_init(*m, size);
  return m;
}

std::unique_ptr<Machine> machine_with_rom(const RomSpec& spec, std::string* reports, EmulationProfile profile) {
  return machine_with_image(make_rom(spec), reports, profile);
}

}  // namespace vantor::test

#include "support/game_boy_fixture.h"

#include <filesystem>
#include <stdexcept>

namespace vantor::test {

std::unique_ptr<GameBoy> game_boy_with_rom(const TempDir& dir, const RomSpec& spec, const std::string& name,
                                           EmulationProfile profile) {
  return game_boy_with_image(dir, make_rom(spec), name, profile);
}

std::unique_ptr<GameBoy> game_boy_with_image(const TempDir& dir, const std::vector<uint8_t>& image,
                                             const std::string& name, EmulationProfile profile) {
  const std::filesystem::path path = dir.file(name);
  write_file(path, image);
  auto game_boy = std::make_unique<GameBoy>();
  if (!load_rom(*game_boy, path.string(), profile)) throw std::runtime_error("cannot load " + path.string());
  return game_boy;
}

std::unique_ptr<Console> console_with_rom(const TempDir& dir, const RomSpec& spec, const std::string& name,
                                          EmulationProfile profile) {
  const std::filesystem::path path = dir.file(name);
  write_file(path, make_rom(spec));
  auto console = std::make_unique<Console>();
  if (!console->load_rom(path.string(), profile)) throw std::runtime_error("cannot load " + path.string());
  return console;
}

}  // namespace vantor::test

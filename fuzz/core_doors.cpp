#include "core_doors.h"

#include <stdlib.h>

#include <memory>

#include "libretro/libretro_core.h"

namespace vantor::fuzz {

namespace {

constexpr int kFramesPerInput = 2;

// A front end that takes the core's picture format and nothing else.
bool environment(unsigned command, void*) { return command == RETRO_ENVIRONMENT_SET_PIXEL_FORMAT; }

const FrontEndCallbacks& callbacks() {
  static const FrontEndCallbacks front_end{.environment = environment};
  return front_end;
}

}  // namespace

void core_runs_rom(const std::string& rom_path) {
  LibretroCore core(callbacks());
  if (!core.LoadGame(rom_path)) return;
  for (int frame = 0; frame < kFramesPerInput; ++frame) core.RunFrame();
}

void core_loads_state(const std::string& rom_path, const uint8_t* data, size_t size) {
  static const std::unique_ptr<LibretroCore> core = [&rom_path] {
    auto loaded = std::make_unique<LibretroCore>(callbacks());
    if (!loaded->LoadGame(rom_path)) abort();
    return loaded;
  }();
  if (core->LoadState(data, size)) core->RunFrame();
}

}  // namespace vantor::fuzz

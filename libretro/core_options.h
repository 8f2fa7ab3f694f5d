// The core's options as RetroArch lists them in its Core Options menu: the
// rules a game runs by, taken at its load and at each restart as the window
// takes them at a reset, the colours of a game without a colorization script,
// taken at once as the window's View > Palette takes them, and whether each
// new scene checksum is shown.
#pragma once

#include <libretro-common/libretro.h>

#include <optional>
#include <string_view>

#include "core/profile.h"
#include "system/palette_presets.h"

namespace vantor {

inline constexpr char kProfileOption[] = "vantor_emulation_profile";
inline constexpr char kPaletteOption[] = "vantor_palette";
inline constexpr char kSceneOption[] = "vantor_show_scene_checksum";

// The options with their labels and values, the first value the default,
// ended by an empty entry, for RETRO_ENVIRONMENT_SET_VARIABLES. The palette's
// values are the presets' names, as vantor-cli --palette takes them.
const retro_variable* CoreOptionVariables();

struct CoreOptions {
  EmulationProfile profile = EmulationProfile::kSpecified;
  DmgPalette palette = default_palette_preset().colours;
  bool showScenes = false;

  bool operator==(const CoreOptions&) const = default;
};

// The options as the front end holds them; an option it does not answer
// keeps its default.
CoreOptions ReadCoreOptions(retro_environment_t environment);

// "Specified" or "Hardware-exact", as the profile option names them.
std::string_view ProfileName(EmulationProfile profile);

}  // namespace vantor

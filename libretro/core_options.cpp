#include "libretro/core_options.h"

#include <string>

namespace vantor {

namespace {

constexpr char kSpecifiedValue[] = "Specified";
constexpr char kHardwareValue[] = "Hardware-exact";

// What the front end holds for key; nothing when it does not answer.
std::optional<std::string_view> OptionValue(retro_environment_t environment, const char* key) {
  retro_variable variable{key, nullptr};
  if (environment == nullptr || !environment(RETRO_ENVIRONMENT_GET_VARIABLE, &variable) || variable.value == nullptr) {
    return std::nullopt;
  }
  return std::string_view(variable.value);
}

// "Palette (...); greens|grey|...", the default preset first.
std::string PaletteOptionText() {
  std::string text = "Palette (games without a colorization script); ";
  for (const PalettePreset& preset : palette_presets()) {
    text.append(preset.name).push_back('|');
  }
  text.pop_back();
  return text;
}

}  // namespace

const retro_variable* CoreOptionVariables() {
  static const std::string palette = PaletteOptionText();
  static const retro_variable variables[] = {
      {kProfileOption, "Emulation profile (from the next restart); Specified|Hardware-exact"},
      {kPaletteOption, palette.c_str()},
      {kSceneOption, "Show scene checksum; off|on"},
      {nullptr, nullptr},
  };
  return variables;
}

CoreOptions ReadCoreOptions(retro_environment_t environment) {
  CoreOptions options;
  if (OptionValue(environment, kProfileOption) == kHardwareValue) options.profile = EmulationProfile::kHardware;
  const std::optional<std::string_view> preset = OptionValue(environment, kPaletteOption);
  if (const std::optional<PalettePreset> found = find_palette_preset(preset.value_or(""))) {
    options.palette = found->colours;
  }
  options.showScenes = OptionValue(environment, kSceneOption) == "on";
  return options;
}

std::string_view ProfileName(EmulationProfile profile) {
  return profile == EmulationProfile::kHardware ? kHardwareValue : kSpecifiedValue;
}

}  // namespace vantor

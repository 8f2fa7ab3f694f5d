#include "libretro/core_options.h"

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

}  // namespace

const retro_variable kCoreOptions[] = {
    {kProfileOption, "Emulation profile (from the next restart); Specified|Hardware-exact"},
    {kSceneOption, "Show scene checksum; off|on"},
    {nullptr, nullptr},
};

CoreOptions ReadCoreOptions(retro_environment_t environment) {
  CoreOptions options;
  if (OptionValue(environment, kProfileOption) == kHardwareValue) options.profile = EmulationProfile::kHardware;
  options.showScenes = OptionValue(environment, kSceneOption) == "on";
  return options;
}

std::string_view ProfileName(EmulationProfile profile) {
  return profile == EmulationProfile::kHardware ? kHardwareValue : kSpecifiedValue;
}

}  // namespace vantor

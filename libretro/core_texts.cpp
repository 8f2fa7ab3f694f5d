#include "libretro/core_texts.h"

#include "libretro/core_options.h"
#include "platform/file_io.h"
#include "platform/printable_text.h"
#include "system/hardware_hint.h"

namespace vantor {

std::string RomRefusedText(const std::string& rom_path, const std::string& problem) {
  return "cannot load ROM " + printable_text(file_name_of(rom_path)) + ": " + problem;
}

std::string RomWarningText(const std::string& rom_path, const std::string& problem) {
  return "warning: " + printable_text(file_name_of(rom_path)) + ": " + problem;
}

std::string NoScriptText(const std::string& script_path) {
  return "no colorization script " + printable_text(file_name_of(script_path)) + " beside the game";
}

std::string StateRefusedText(const std::string& cause) {
  return "cannot load the state: " + cause + "; nothing was loaded";
}

std::string HardwareNeedText(HardwareNeed need) {
  return std::string(kCoreHardwareHint) + " (" + hardware_need_reason(need) + ")";
}

std::string ProfileChangeText(EmulationProfile profile) {
  return std::string(ProfileName(profile)) + " emulation from the next restart";
}

std::string ProfileRunningText(EmulationProfile profile) { return std::string(ProfileName(profile)) + " emulation"; }

std::string ScriptBoxText(const std::string& title, const std::string& text) {
  return printable_text(title + ": " + text);
}

}  // namespace vantor

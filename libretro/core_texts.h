// What the core says through the front end's on-screen messages, where the
// window has its status bar and its boxes: a core never opens a window of
// its own and never waits for the player.
#pragma once

#include <string>

#include "core/host.h"
#include "core/profile.h"

namespace vantor {

// The window's hint, pointing to where a RetroArch player changes the rules.
inline constexpr char kCoreHardwareHint[] =
    "this game may need Hardware-exact emulation: Emulation profile in the core options, then restart";

// The show-scene option turned on before the script has checked a scene.
inline constexpr char kNoSceneYet[] = "No scene checksum yet";

// "cannot load ROM game.gb: too short to hold a cartridge header (24 bytes)".
std::string RomRefusedText(const std::string& rom_path, const std::string& problem);
// A header that the console itself would refuse, for a game that runs all the same.
std::string RomWarningText(const std::string& rom_path, const std::string& problem);
// The script the title names is not there: where it would have to be.
std::string NoScriptText(const std::string& script_path);
std::string StateRefusedText(const std::string& cause);
std::string HardwareNeedText(HardwareNeed need);
// The profile option changed while a game runs by the other rules.
std::string ProfileChangeText(EmulationProfile profile);
std::string ProfileRunningText(EmulationProfile profile);
// A script's msgbox, or its error box: "Title: text".
std::string ScriptBoxText(const std::string& title, const std::string& text);

}  // namespace vantor

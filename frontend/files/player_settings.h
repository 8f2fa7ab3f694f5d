// The player's settings beyond the fourteen keys of config.cfg, whose format
// stays as it is: the rewind key, the fast-forward speed, whether the
// picture keeps its shape, whether games run by the hardware-exact rules,
// whether the picture shows the LCD's ghosting, the window's size at the
// last exit, the palette of games without a script, and each game's own
// choices (game_settings.h). They live in a small "name=value" file of their
// own, read leniently: a line it does not know, or a value out of range, leaves that
// setting at its default and the others as the file says.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "frontend/emulation/frame_pacer.h"
#include "frontend/files/game_settings.h"

namespace vantor {

inline constexpr char kSettingsFileName[] = "settings.ini";

// The speeds the Fast-forward menu offers, unlimited (the default) last.
inline constexpr int kFastForwardSpeeds[] = {2, 3, 4, 8, kUnlimitedSpeed};

struct PlayerSettings {
  int32_t rewindKey = 82;  // R
  int fastForwardSpeed = kUnlimitedSpeed;
  bool keepAspectRatio = false;
  // For the games not yet chosen, taken up at the next game opened or reset.
  bool hardwareExact = false;
  bool lcdGhosting = false;  // each frame shown blended with the one before
  // The window's client size when the program last ended; 0 for none kept.
  int windowWidth = 0;
  int windowHeight = 0;
  PaletteChoice palette{};  // a game without a script not yet chosen is drawn in it
  GameSettingsMap games{};  // each game's own choices
  bool operator==(const PlayerSettings&) const = default;
};

PlayerSettings ParseSettings(std::string_view text);
std::string FormatSettings(const PlayerSettings& settings);

// What a game runs with: its own choice, else the default; the default for
// no game.
bool ChosenHardwareExact(const PlayerSettings& settings, const std::optional<GameIdentity>& game);
PaletteChoice ChosenPalette(const PlayerSettings& settings, const std::optional<GameIdentity>& game);

// A missing, unreadable or foreign file gives the defaults.
PlayerSettings LoadSettings(const std::string& path);
// Replaces the file whole, making its folder; false when it could not be
// written. Nothing is written for an empty path.
bool SaveSettings(const PlayerSettings& settings, const std::string& path);

}  // namespace vantor

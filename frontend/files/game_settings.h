// What the player chose for each game, kept in the settings file in a
// section of its own per game, named by the game's identity:
//
//   [game 3c "POCKET QUEST"]
//   hardware_exact=true
//   palette=sepia
//
// A game without a choice of its own follows the defaults the settings
// keep for every game not yet chosen.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "system/console.h"
#include "system/palette_presets.h"

namespace vantor {

// The colours of a game without a script: a preset by its name, or colours
// of the player's own.
struct PaletteChoice {
  std::string preset = default_palette_preset().name;  // empty for the custom colours
  DmgPalette custom{};

  DmgPalette Colours() const;
  bool operator==(const PaletteChoice&) const = default;
};

PaletteChoice CustomPalette(const DmgPalette& colours);

// A choice not made follows the default.
struct GameSettings {
  std::optional<bool> hardwareExact;
  std::optional<PaletteChoice> palette;

  bool operator==(const GameSettings&) const = default;
};

using GameSettingsMap = std::map<GameIdentity, GameSettings>;

// "true" or "1", "false" or "0".
std::optional<bool> ParseSettingBool(std::string_view text);

// "sepia", or "custom" and the twelve colours as RRGGBB: background, OBP0,
// then OBP1, each from shade 0. Nothing for anything else.
std::string FormatPaletteChoice(const PaletteChoice& choice);
std::optional<PaletteChoice> ParsePaletteChoice(std::string_view text);

// Whether the line opens a game's section, and the game it names; nothing
// for a line that names none.
bool IsGameSection(std::string_view line);
std::optional<GameIdentity> ParseGameSection(std::string_view line);
// A game's choice from one line of its section; false for a line of no
// choice it knows, or a value out of range, which changes nothing.
bool ApplyGameSetting(GameSettings& game, std::string_view name, std::string_view value);
// Every game with a choice of its own, a section each.
std::string FormatGameSettings(const GameSettingsMap& games);

}  // namespace vantor

// The colours of a game without a colorization script, and the presets a
// player chooses them from: what the console's picture shows for each of the
// four shades, for the background and window and for the sprites of each
// palette register (OBP0 and OBP1). Every front end offers the same presets
// by the same names.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vantor {

// Four colours as 0xRRGGBB, shade 0 (the lightest grey) first.
using ShadeColours = std::array<uint32_t, 4>;

struct DmgPalette {
  ShadeColours background{};  // the background and the window (BGP)
  ShadeColours obj0{};        // sprites drawn through OBP0
  ShadeColours obj1{};        // sprites drawn through OBP1

  bool operator==(const DmgPalette&) const = default;
};

struct PalettePreset {
  const char* name;   // as vantor-cli --palette and the settings file name it: "greens"
  const char* label;  // as a menu shows it: "Greens"
  DmgPalette colours;
};

// How many presets there are, for front ends that number them.
inline constexpr size_t kPalettePresetCount = 10;

// The presets' labels, in their order, as the front ends show and translate
// them (their catalogues take these texts from this header).
inline constexpr const char* kPalettePresetLabels[kPalettePresetCount] = {
    "Greens", "Grey", "Olive", "Sepia", "Ocean", "Autumn", "Mint", "Twilight", "Inverted", "High contrast"};

// Every preset, the default first: the greens every game without a script
// has always been drawn in, the same for background and sprites.
std::span<const PalettePreset> palette_presets();
const PalettePreset& default_palette_preset();
// The preset of that name (exactly as written); nothing for another name.
std::optional<PalettePreset> find_palette_preset(std::string_view name);

// The presets' names, "greens, grey, ...", for a usage text.
std::string palette_preset_names();

}  // namespace vantor

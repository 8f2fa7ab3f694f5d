#include "system/palette_presets.h"

#include <algorithm>
#include <iterator>

#include "video/color_tables.h"

namespace vantor {

namespace {

constexpr ShadeColours kGreens = {default_palette[0], default_palette[1], default_palette[2], default_palette[3]};
constexpr ShadeColours kGrey = {0xF0F0EC, 0xB0B0AC, 0x6C6C68, 0x202020};
constexpr ShadeColours kInverted = {0x1C1C28, 0x5A5A78, 0xA8A8C0, 0xF0F0F8};

// Most presets set the sprites apart from the background, and the two
// sprite palettes from each other: a game's player often has one register
// and its enemies the other.
constexpr PalettePreset kPresets[] = {
    {"greens", kPalettePresetLabels[0], {kGreens, kGreens, kGreens}},
    {"grey", kPalettePresetLabels[1], {kGrey, kGrey, kGrey}},
    {"olive",
     kPalettePresetLabels[2],
     {{0xE3E6C9, 0xA9AE8A, 0x6B7057, 0x2C2F25},
      {0xE3E6C9, 0xA9AE8A, 0x6B7057, 0x2C2F25},
      {0xE3E6C9, 0xB8A98A, 0x7A6A50, 0x2C2F25}}},
    {"sepia",
     kPalettePresetLabels[3],
     {{0xF4E4C1, 0xC9A77C, 0x8A6440, 0x3B2716},
      {0xF4E4C1, 0xD99A6C, 0x9C5530, 0x3B1A0C},
      {0xF4E4C1, 0xB7B08A, 0x6E6A48, 0x2B2A18}}},
    {"ocean",
     kPalettePresetLabels[4],
     {{0xD8F0F8, 0x88C0E0, 0x3C78B0, 0x102848},
      {0xFFF4D8, 0xF8B878, 0xC06030, 0x401808},
      {0xE8F8E0, 0x98D890, 0x409050, 0x103018}}},
    {"autumn",
     kPalettePresetLabels[5],
     {{0xFCEBC8, 0xE0A060, 0xA05028, 0x402010},
      {0xFFF0E0, 0xF0C040, 0xB07010, 0x403000},
      {0xF0F0E8, 0xA8B8C8, 0x586878, 0x202830}}},
    {"mint",
     kPalettePresetLabels[6],
     {{0xE8FFF0, 0xA0E0C0, 0x509880, 0x1C3830},
      {0xFFF0F4, 0xF0A0B8, 0xB05070, 0x401828},
      {0xF8F8D8, 0xD8D070, 0x909028, 0x383810}}},
    {"twilight",
     kPalettePresetLabels[7],
     {{0xF0E8FF, 0xB8A0E0, 0x7058A8, 0x281840},
      {0xFFF8E0, 0xF8D070, 0xC08020, 0x483010},
      {0xE0FFF8, 0x80E0D0, 0x309888, 0x0C3830}}},
    {"inverted", kPalettePresetLabels[8], {kInverted, kInverted, kInverted}},
    {"contrast",
     kPalettePresetLabels[9],
     {{0xFFFFFF, 0xB0B0B0, 0x585858, 0x000000},
      {0xFFFFFF, 0xFF9090, 0xE02020, 0x500000},
      {0xFFFFFF, 0x90B0FF, 0x2050E0, 0x000050}}},
};

static_assert(std::size(kPresets) == kPalettePresetCount);

}  // namespace

std::span<const PalettePreset> palette_presets() { return kPresets; }

const PalettePreset& default_palette_preset() { return kPresets[0]; }

std::optional<PalettePreset> find_palette_preset(std::string_view name) {
  const auto* found = std::find_if(std::begin(kPresets), std::end(kPresets),
                                   [name](const PalettePreset& preset) { return name == preset.name; });
  if (found == std::end(kPresets)) return std::nullopt;
  return *found;
}

std::string palette_preset_names() {
  std::string names;
  for (const PalettePreset& preset : kPresets) names += (names.empty() ? "" : ", ") + std::string(preset.name);
  return names;
}

}  // namespace vantor

#include "frontend/files/game_settings.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace vantor {

namespace {

constexpr std::string_view kSectionStart = "[game ";
constexpr std::string_view kHardwareExact = "hardware_exact";
constexpr std::string_view kPalette = "palette";
constexpr std::string_view kCustom = "custom";

std::optional<uint32_t> ParseHex(std::string_view text, size_t digits) {
  uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.size() != digits || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  while (!text.empty()) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string_view::npos) break;
    text.remove_prefix(start);
    const size_t end = std::min(text.find(' '), text.size());
    words.push_back(text.substr(0, end));
    text.remove_prefix(end);
  }
  return words;
}

// The title between quotes, every byte a title may hold but a printable one
// (and the quote and backslash) as \xNN, so that the file stays one line per
// setting and readable whatever the header holds.
std::string QuotedTitle(const std::string& title) {
  std::string quoted = "\"";
  for (const char c : title) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte > 0x7E || c == '"' || c == '\\') {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", byte);
      quoted += escape;
    } else {
      quoted += c;
    }
  }
  return quoted + "\"";
}

std::optional<std::string> UnquotedTitle(std::string_view quoted) {
  if (quoted.size() < 2 || quoted.front() != '"' || quoted.back() != '"') return std::nullopt;
  quoted = quoted.substr(1, quoted.size() - 2);
  std::string title;
  while (!quoted.empty()) {
    // A title ends at its first NUL, written or raw: a section naming one
    // with a NUL in it names no game, and would not be written back.
    if (quoted.front() == '"' || quoted.front() == '\0') return std::nullopt;
    if (quoted.front() != '\\') {
      title += quoted.front();
      quoted.remove_prefix(1);
      continue;
    }
    const std::optional<uint32_t> byte =
        quoted.size() >= 4 && quoted[1] == 'x' ? ParseHex(quoted.substr(2, 2), 2) : std::nullopt;
    if (!byte || *byte == 0) return std::nullopt;
    title += static_cast<char>(*byte);
    quoted.remove_prefix(4);
  }
  return title;
}

std::string ColourText(uint32_t colour) {
  char text[8];
  std::snprintf(text, sizeof text, "%06x", colour & 0xFFFFFF);
  return text;
}

std::optional<DmgPalette> ParseColours(std::span<const std::string_view> words) {
  DmgPalette colours;
  ShadeColours* palettes[] = {&colours.background, &colours.obj0, &colours.obj1};
  if (words.size() != 3 * 4) return std::nullopt;
  for (size_t index = 0; index < words.size(); ++index) {
    const std::optional<uint32_t> colour = ParseHex(words[index], 6);
    if (!colour) return std::nullopt;
    (*palettes[index / 4])[index % 4] = *colour;
  }
  return colours;
}

}  // namespace

std::optional<bool> ParseSettingBool(std::string_view text) {
  if (text == "true" || text == "1") return true;
  if (text == "false" || text == "0") return false;
  return std::nullopt;
}

DmgPalette PaletteChoice::Colours() const {
  if (preset.empty()) return custom;
  const std::optional<PalettePreset> found = find_palette_preset(preset);
  return found ? found->colours : default_palette_preset().colours;
}

PaletteChoice CustomPalette(const DmgPalette& colours) { return {"", colours}; }

std::string FormatPaletteChoice(const PaletteChoice& choice) {
  if (!choice.preset.empty()) return choice.preset;
  std::string text(kCustom);
  for (const ShadeColours* palette : {&choice.custom.background, &choice.custom.obj0, &choice.custom.obj1}) {
    for (const uint32_t colour : *palette) text += " " + ColourText(colour);
  }
  return text;
}

std::optional<PaletteChoice> ParsePaletteChoice(std::string_view text) {
  if (find_palette_preset(text)) return PaletteChoice{std::string(text), {}};
  const std::vector<std::string_view> words = Words(text);
  if (words.empty() || words.front() != kCustom) return std::nullopt;
  const std::optional<DmgPalette> colours = ParseColours(std::span(words).subspan(1));
  if (!colours) return std::nullopt;
  return CustomPalette(*colours);
}

bool IsGameSection(std::string_view line) { return line.starts_with(kSectionStart); }

std::optional<GameIdentity> ParseGameSection(std::string_view line) {
  if (!IsGameSection(line) || !line.ends_with(']')) return std::nullopt;
  line = line.substr(kSectionStart.size(), line.size() - kSectionStart.size() - 1);
  const std::optional<uint32_t> checksum = ParseHex(line.substr(0, 2), 2);
  if (!checksum || line.size() < 3 || line[2] != ' ') return std::nullopt;
  const std::optional<std::string> title = UnquotedTitle(line.substr(3));
  if (!title) return std::nullopt;
  return GameIdentity{static_cast<uint8_t>(*checksum), *title};
}

bool ApplyGameSetting(GameSettings& game, std::string_view name, std::string_view value) {
  if (name == kHardwareExact) {
    const std::optional<bool> exact = ParseSettingBool(value);
    if (exact) game.hardwareExact = exact;
    return exact.has_value();
  }
  if (name == kPalette) {
    const std::optional<PaletteChoice> palette = ParsePaletteChoice(value);
    if (palette) game.palette = palette;
    return palette.has_value();
  }
  return false;
}

std::string FormatGameSettings(const GameSettingsMap& games) {
  std::string text;
  for (const auto& [game, settings] : games) {
    if (settings == GameSettings{}) continue;
    char checksum[4];
    std::snprintf(checksum, sizeof checksum, "%02x", game.header_checksum);
    text += "\n" + std::string(kSectionStart) + checksum + " " + QuotedTitle(game.title) + "]\n";
    if (settings.hardwareExact) {
      text += std::string(kHardwareExact) + "=" + (*settings.hardwareExact ? "true" : "false") + "\n";
    }
    if (settings.palette) text += std::string(kPalette) + "=" + FormatPaletteChoice(*settings.palette) + "\n";
  }
  return text;
}

}  // namespace vantor

#include "frontend/files/player_settings.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <vector>

#include "frontend/files/config_files.h"
#include "platform/file_io.h"
#include "platform/trim.h"

namespace vantor {

namespace {

// A few lines, and a few more for each game with settings of its own;
// anything longer is not a settings file of ours.
constexpr size_t kMaxFileBytes = 1 << 20;

constexpr std::string_view kRewindKey = "rewind_key";
constexpr std::string_view kFastForward = "fast_forward";
constexpr std::string_view kKeepAspectRatio = "keep_aspect_ratio";
constexpr std::string_view kHardwareExact = "hardware_exact";
constexpr std::string_view kLcdGhosting = "lcd_ghosting";
constexpr std::string_view kPalette = "palette";
constexpr std::string_view kWindowWidth = "window_width";
constexpr std::string_view kWindowHeight = "window_height";
// Larger than any screen: a size beyond is no size of ours.
constexpr int32_t kLargestWindowSide = 16384;

std::optional<int32_t> ParseInteger(std::string_view text) {
  int32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<int32_t> ParseWindowSide(std::string_view text) {
  const auto side = ParseInteger(text);
  if (!side || *side <= 0 || *side > kLargestWindowSide) return std::nullopt;
  return side;
}

bool IsOfferedSpeed(int32_t speed) {
  return std::ranges::find(kFastForwardSpeeds, speed) != std::end(kFastForwardSpeeds);
}

void ApplySetting(PlayerSettings& settings, std::string_view name, std::string_view value) {
  if (name == kRewindKey) {
    if (const auto key = ParseInteger(value)) settings.rewindKey = *key;
  } else if (name == kFastForward) {
    if (const auto speed = ParseInteger(value); speed && IsOfferedSpeed(*speed)) settings.fastForwardSpeed = *speed;
  } else if (name == kKeepAspectRatio) {
    if (const auto keep = ParseSettingBool(value)) settings.keepAspectRatio = *keep;
  } else if (name == kHardwareExact) {
    if (const auto exact = ParseSettingBool(value)) settings.hardwareExact = *exact;
  } else if (name == kLcdGhosting) {
    if (const auto ghosting = ParseSettingBool(value)) settings.lcdGhosting = *ghosting;
  } else if (name == kPalette) {
    if (const auto palette = ParsePaletteChoice(value)) settings.palette = *palette;
  } else if (name == kWindowWidth) {
    if (const auto width = ParseWindowSide(value)) settings.windowWidth = *width;
  } else if (name == kWindowHeight) {
    if (const auto height = ParseWindowSide(value)) settings.windowHeight = *height;
  }
}

// Only a size kept: a file written before the first exit has none.
std::string WindowSizeLines(const PlayerSettings& settings) {
  if (settings.windowWidth <= 0 || settings.windowHeight <= 0) return "";
  return std::string(kWindowWidth) + "=" + std::to_string(settings.windowWidth) + "\n" + std::string(kWindowHeight) +
         "=" + std::to_string(settings.windowHeight) + "\n";
}

}  // namespace

// The settings of every game stand outside the games' sections, or in a
// section of another name, as earlier versions wrote none; a game's section
// holds that game's. A game's section that cannot be read is passed over
// whole: its choices are no one else's.
PlayerSettings ParseSettings(std::string_view text) {
  PlayerSettings settings;
  enum class Section { kEveryGame, kGame, kUnreadable } section = Section::kEveryGame;
  GameSettings* game = nullptr;
  while (!text.empty()) {
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view line = trim(text.substr(0, end));
    text.remove_prefix(std::min(end + 1, text.size()));
    if (line.starts_with('[')) {
      const std::optional<GameIdentity> named = ParseGameSection(line);
      game = named ? &settings.games[*named] : nullptr;
      section = named ? Section::kGame : IsGameSection(line) ? Section::kUnreadable : Section::kEveryGame;
      continue;
    }
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;  // comments, noise
    const std::string_view name = trim(line.substr(0, equals));
    const std::string_view value = trim(line.substr(equals + 1));
    if (section == Section::kEveryGame) ApplySetting(settings, name, value);
    if (section == Section::kGame) ApplyGameSetting(*game, name, value);
  }
  std::erase_if(settings.games, [](const auto& entry) { return entry.second == GameSettings{}; });
  // A window's size is both sides or none: one alone sizes nothing, and the
  // file written back would not keep it.
  if (settings.windowWidth == 0 || settings.windowHeight == 0) settings.windowWidth = settings.windowHeight = 0;
  return settings;
}

std::string FormatSettings(const PlayerSettings& settings) {
  return "# Vantor's settings; the keys of the game are in config.cfg.\n"
         "# fast_forward: 2, 3, 4 or 8 times the normal speed, or 0 for as fast as it goes.\n" +
         std::string(kRewindKey) + "=" + std::to_string(settings.rewindKey) + "\n" + std::string(kFastForward) + "=" +
         std::to_string(settings.fastForwardSpeed) + "\n" + std::string(kKeepAspectRatio) + "=" +
         (settings.keepAspectRatio ? "true" : "false") + "\n" + std::string(kHardwareExact) + "=" +
         (settings.hardwareExact ? "true" : "false") + "\n" + std::string(kLcdGhosting) + "=" +
         (settings.lcdGhosting ? "true" : "false") + "\n" + WindowSizeLines(settings) + std::string(kPalette) + "=" +
         FormatPaletteChoice(settings.palette) + "\n" + FormatGameSettings(settings.games);
}

bool ChosenHardwareExact(const PlayerSettings& settings, const std::optional<GameIdentity>& game) {
  const auto found = game ? settings.games.find(*game) : settings.games.end();
  if (found == settings.games.end() || !found->second.hardwareExact) return settings.hardwareExact;
  return *found->second.hardwareExact;
}

PaletteChoice ChosenPalette(const PlayerSettings& settings, const std::optional<GameIdentity>& game) {
  const auto found = game ? settings.games.find(*game) : settings.games.end();
  if (found == settings.games.end() || !found->second.palette) return settings.palette;
  return *found->second.palette;
}

PlayerSettings LoadSettings(const std::string& path) {
  std::vector<uint8_t> bytes;
  if (path.empty() || read_file_head(path, kMaxFileBytes, bytes) != ReadStatus::Ok) return {};
  return ParseSettings(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool SaveSettings(const PlayerSettings& settings, const std::string& path) {
  return path.empty() || static_cast<bool>(WriteConfigFile(path, FormatSettings(settings)));
}

}  // namespace vantor

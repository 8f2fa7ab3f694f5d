#include "tools/expectations.h"

#include <zlib.h>

#include <charconv>
#include <filesystem>
#include <sstream>

#include "system/cheat_code.h"
#include "system/palette_presets.h"
#include "tools/scene_report.h"

namespace vantor::cli {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

std::string hex_of(const std::vector<uint8_t>& bytes) {
  std::string text;
  text.reserve(bytes.size() * 2);
  for (const uint8_t byte : bytes) {
    text += kHexDigits[byte >> 4];
    text += kHexDigits[byte & 0xF];
  }
  return text;
}

std::optional<std::vector<uint8_t>> bytes_of_hex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> bytes(text.size() / 2);
  for (size_t index = 0; index < bytes.size(); ++index) {
    const auto [end, status] = std::from_chars(text.data() + 2 * index, text.data() + 2 * index + 2, bytes[index], 16);
    if (status != std::errc() || end != text.data() + 2 * index + 2) return std::nullopt;
  }
  return bytes;
}

std::string compressed_hex(const PictureRgb& picture) {
  uLongf size = compressBound(static_cast<uLong>(picture.size()));
  std::vector<uint8_t> packed(size);
  compress2(packed.data(), &size, picture.data(), static_cast<uLong>(picture.size()), Z_BEST_COMPRESSION);
  packed.resize(size);
  return hex_of(packed);
}

std::unique_ptr<PictureRgb> picture_of_hex(std::string_view text) {
  const std::optional<std::vector<uint8_t>> packed = bytes_of_hex(text);
  if (!packed) return nullptr;
  auto picture = std::make_unique<PictureRgb>();
  uLongf size = static_cast<uLongf>(picture->size());
  if (uncompress(picture->data(), &size, packed->data(), static_cast<uLong>(packed->size())) != Z_OK ||
      size != picture->size()) {
    return nullptr;
  }
  return picture;
}

std::optional<long> number_of(std::string_view word, int base = 10) {
  long value = 0;
  const auto [end, status] = std::from_chars(word.data(), word.data() + word.size(), value, base);
  if (status != std::errc() || end != word.data() + word.size() || value < 0) return std::nullopt;
  return value;
}

// Reads the lines of the file into expectations; "" when all were sound,
// otherwise what is wrong with the line.
class ExpectationsReader {
 public:
  explicit ExpectationsReader(Expectations& expectations) : expectations_(expectations) {}

  std::string line(const std::string& text) {
    std::istringstream words(text);
    std::string keyword;
    words >> keyword;
    std::string rest;
    std::getline(words >> std::ws, rest);
    if (keyword.empty() || keyword.front() == '#') return "";
    if (keyword == "frames") return set_number(rest, expectations_.run.frames);
    if (keyword == "profile") return set_profile(rest);
    if (keyword == "load-state") return set_state(rest);
    if (keyword == "input") return set_input(rest);
    if (keyword == "cheat") return add_cheat(rest);
    if (keyword == "palette") return set_palette(rest);
    if (keyword == "scene") return add_scene(rest);
    if (keyword == "picture") return add_picture(rest);
    return "unknown entry \"" + keyword + "\"";
  }

  std::string finish() const {
    if (!expectations_.scenes.empty() && !expectations_.scenes.back().picture) return "the last scene has no picture";
    return "";
  }

 private:
  static std::string set_number(const std::string& word, long& value) {
    const std::optional<long> number = number_of(word);
    if (!number) return "a number expected, not \"" + word + "\"";
    value = *number;
    return "";
  }

  std::string set_profile(const std::string& word) {
    if (word == "hardware") {
      expectations_.run.profile = EmulationProfile::kHardware;
    } else if (word != "specified") {
      return "profile hardware or specified expected, not \"" + word + "\"";
    }
    return "";
  }

  std::string set_state(const std::string& word) {
    long slot = 0;
    if (std::string fault = set_number(word, slot); !fault.empty()) return fault;
    expectations_.run.load_state = static_cast<int>(slot);
    return "";
  }

  std::string set_input(const std::string& text) {
    std::string error;
    std::optional<std::vector<InputChange>> input = parse_input(text, ';', error);
    if (!input) return error;
    expectations_.run.input = std::move(*input);
    return "";
  }

  std::string add_cheat(const std::string& text) {
    if (!parse_cheat(text)) return "a cheat code expected, not \"" + text + "\"";
    expectations_.run.cheats.push_back(text);
    return "";
  }

  std::string set_palette(const std::string& name) {
    if (!find_palette_preset(name)) return "a palette preset expected, not \"" + name + "\"";
    expectations_.run.palette = name;
    return "";
  }

  std::string add_scene(const std::string& text) {
    std::istringstream words(text);
    std::string number, frame_word, frame, crc_word, crc;
    words >> number >> frame_word >> frame >> crc_word >> crc;
    const std::optional<long> scene = number_of(number);
    const std::optional<long> at = number_of(frame);
    const std::optional<long> value = number_of(crc, 16);
    if (!scene || frame_word != "frame" || !at || crc_word != "crc" || !value) {
      return "\"scene N frame F crc C\" expected";
    }
    expectations_.scenes.push_back({static_cast<int>(*scene), *at, static_cast<uint32_t>(*value), nullptr});
    return "";
  }

  std::string add_picture(const std::string& text) {
    if (expectations_.scenes.empty() || expectations_.scenes.back().picture) return "a picture without its scene";
    expectations_.scenes.back().picture = picture_of_hex(text);
    if (!expectations_.scenes.back().picture) return "a damaged picture";
    return "";
  }

  Expectations& expectations_;
};

}  // namespace

uint32_t picture_crc(const PictureRgb& picture) {
  return static_cast<uint32_t>(crc32(0, picture.data(), static_cast<uInt>(picture.size())));
}

std::string expectations_text(const Expectations& expectations, const std::string& rom_name) {
  const RunPlan& run = expectations.run;
  std::string text = "# The coloured picture of each scene of a run of " + rom_name +
                     ", by vantor-cli --expect-record.\n"
                     "# Compare a later run with it: vantor-cli --expect FILE ROM\n";
  text += "frames " + std::to_string(run.frames) + "\n";
  text += std::string("profile ") + (run.profile == EmulationProfile::kHardware ? "hardware" : "specified") + "\n";
  if (run.load_state) text += "load-state " + std::to_string(*run.load_state) + "\n";
  if (!run.input.empty()) text += "input " + input_text(run.input) + "\n";
  for (const std::string& cheat : run.cheats) text += "cheat " + cheat + "\n";
  if (!run.palette.empty()) text += "palette " + run.palette + "\n";
  for (const SceneExpectation& scene : expectations.scenes) {
    text += "scene " + std::to_string(scene.scene) + " frame " + std::to_string(scene.frame) + " crc " +
            checksum_text(scene.crc) + "\n";
    text += "picture " + compressed_hex(*scene.picture) + "\n";
  }
  return text;
}

std::optional<Expectations> parse_expectations(const std::string& text, std::string& error) {
  Expectations expectations;
  ExpectationsReader reader(expectations);
  std::istringstream lines(text);
  std::string line;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (const std::string fault = reader.line(line); !fault.empty()) {
      error = "line " + std::to_string(number) + ": " + fault;
      return std::nullopt;
    }
  }
  if (const std::string fault = reader.finish(); !fault.empty()) {
    error = fault;
    return std::nullopt;
  }
  return expectations;
}

std::string changed_picture_path(const std::string& expectations_path, int scene, const char* when) {
  std::filesystem::path path(expectations_path);
  path.replace_extension();
  return path.string() + "-scene-" + std::to_string(scene) + "-" + when + ".png";
}

}  // namespace vantor::cli

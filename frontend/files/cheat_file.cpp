#include "frontend/files/cheat_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

#include "platform/trim.h"

namespace vantor {

namespace {

constexpr std::string_view kOn = "on";
constexpr std::string_view kOff = "off";
// Far more than any game's list; anything longer is no cheat file.
constexpr size_t kMaxFileBytes = 1 << 20;

// The first word of text, and text after it.
std::string_view TakeWord(std::string_view& text) {
  const size_t end = std::min(text.find_first_of(kBlanks), text.size());
  const std::string_view word = text.substr(0, end);
  text = trim(text.substr(end));
  return word;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return upper;
}

// A name is one line of the file.
std::string OneLine(std::string_view text) {
  std::string line(trim(text));
  std::replace_if(
      line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return line;
}

// The cheat of one line, or the problem with it.
std::optional<std::string> ReadLine(std::string_view line, CheatList& list) {
  std::string_view rest = line;
  std::string_view word = TakeWord(rest);
  bool enabled = true;
  if (word == kOn || word == kOff) {
    enabled = word == kOn;
    word = TakeWord(rest);
  }
  const CheatParse parsed = parse_cheat(word);
  if (!parsed) return parsed.problem;
  list.cheats.push_back({UpperCase(word), std::string(rest), enabled, *parsed.code});
  return std::nullopt;
}

}  // namespace

CheatList ParseCheats(std::string_view text) {
  CheatList list;
  int number = 0;
  while (!text.empty()) {
    ++number;
    const size_t end = std::min(text.find('\n'), text.size());
    const std::string_view raw = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#') continue;
    if (const std::optional<std::string> problem = ReadLine(line, list)) {
      list.unreadLines.emplace_back(trim(raw));
      list.problems.push_back("line " + std::to_string(number) + ": " + *problem);
    }
  }
  return list;
}

std::string FormatCheats(const CheatList& list) {
  std::string text = "# Vantor's cheats for this game: \"on\" or \"off\", the code, then its name.\n";
  for (const Cheat& cheat : list.cheats) {
    text += std::string(cheat.enabled ? kOn : kOff) + " " + cheat.code;
    if (!cheat.name.empty()) text += " " + OneLine(cheat.name);
    text += "\n";
  }
  for (const std::string& line : list.unreadLines) text += line + "\n";
  return text;
}

CheatList LoadCheats(const std::string& path) {
  std::vector<uint8_t> bytes;
  errno = 0;
  switch (read_file_head(path, kMaxFileBytes, bytes)) {
    case ReadStatus::Ok: break;
    case ReadStatus::Missing: return {};
    case ReadStatus::NotRegularFile: return {{}, {}, {"not a regular file"}};
    case ReadStatus::ReadFailed: return {{}, {}, {WriteResult{errno}.reason()}};
  }
  return ParseCheats(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

WriteResult SaveCheats(const CheatList& list, const std::string& path) {
  const std::string text = FormatCheats(list);
  return write_file_atomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

std::optional<std::string> AddCheat(CheatList& list, std::string_view code, std::string_view name) {
  const CheatParse parsed = parse_cheat(code);
  if (!parsed) return parsed.problem;
  list.cheats.push_back({UpperCase(trim(code)), OneLine(name), true, *parsed.code});
  return std::nullopt;
}

std::vector<CheatCode> EnabledCodes(const CheatList& list) {
  std::vector<CheatCode> codes;
  for (const Cheat& cheat : list.cheats) {
    if (cheat.enabled) codes.push_back(cheat.decoded);
  }
  return codes;
}

}  // namespace vantor

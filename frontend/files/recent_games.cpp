#include "frontend/files/recent_games.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <system_error>

#include "frontend/files/config_files.h"
#include "platform/file_io.h"

namespace vantor {

namespace {

// Eight paths take a few KiB at most.
constexpr size_t kMaxFileBytes = 65536;

std::string AbsolutePath(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

std::vector<std::string> SplitLines(const std::vector<uint8_t>& bytes) {
  std::vector<std::string> lines;
  std::string line;
  for (uint8_t byte : bytes) {
    if (byte != '\n') {
      line += static_cast<char>(byte);
      continue;
    }
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace

std::string RecentGamesPath(const char* xdg_config_home, const char* home) {
  return ConfigFilePath(xdg_config_home, home, "recent");
}

RecentGames::RecentGames(std::string file) : m_file(std::move(file)) {}

void RecentGames::Load() {
  m_games.clear();
  std::vector<uint8_t> bytes;
  if (m_file.empty() || read_file_head(m_file, kMaxFileBytes, bytes) != ReadStatus::Ok) return;
  for (const std::string& line : SplitLines(bytes)) {
    if (m_games.size() == kMaxRecentGames) break;
    if (!line.empty() && std::find(m_games.begin(), m_games.end(), line) == m_games.end()) m_games.push_back(line);
  }
}

WriteResult RecentGames::Add(const std::string& rom_path) {
  if (rom_path.empty() || rom_path.find('\n') != std::string::npos) return {};
  const std::string path = AbsolutePath(rom_path);
  std::erase(m_games, path);
  m_games.insert(m_games.begin(), path);
  if (m_games.size() > kMaxRecentGames) m_games.resize(kMaxRecentGames);
  return Save();
}

WriteResult RecentGames::Remove(const std::string& path) {
  std::erase(m_games, path);
  return Save();
}

WriteResult RecentGames::Save() const {
  if (m_file.empty()) return {};
  std::string text;
  for (const std::string& game : m_games) text += game + '\n';
  return WriteConfigFile(m_file, text);
}

std::string RecentMenuLabel(size_t index, const std::string& path) {
  std::string label = "&" + std::to_string(index + 1) + " ";
  for (char c : path) {
    if (c == '&') label += '&';
    label += c == '\t' ? ' ' : c;
  }
  return label;
}

}  // namespace vantor

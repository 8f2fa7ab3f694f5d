// The games opened last, newest first, for File > Open Recent. They are kept
// in a small text file of their own, one absolute path a line, so that the
// list outlives the program and config.cfg keeps only the keys.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/file_io.h"

namespace vantor {

inline constexpr size_t kMaxRecentGames = 8;

// $XDG_CONFIG_HOME/vantor/recent, or ~/.config/vantor/recent when that
// variable is unset, empty or not an absolute path (as the XDG base
// directory rules want); "" when HOME is missing too.
std::string RecentGamesPath(const char* xdg_config_home, const char* home);

class RecentGames {
 public:
  // file: where the list is kept; "" keeps it in memory only.
  explicit RecentGames(std::string file);

  // Reads the file; a missing or unreadable one gives an empty list.
  void Load();

  // Puts the game at the top as an absolute path (once: an entry already
  // there moves up) and drops what falls below the eighth. A path with a
  // line break in it cannot be kept and is left out. Writes the file whole or
  // not at all, creating its folder; the result says why it could not be
  // written (the list has changed all the same).
  WriteResult Add(const std::string& rom_path);

  // Takes path out of the list and writes the file as Add does.
  WriteResult Remove(const std::string& path);

  const std::vector<std::string>& Games() const { return m_games; }
  const std::string& File() const { return m_file; }

 private:
  WriteResult Save() const;

  std::string m_file;
  std::vector<std::string> m_games;
};

// The menu label of entry index (0 for the newest): "&1 " and the path, with
// its '&' doubled and tabs made spaces, so that the toolkit shows the path as
// it is instead of reading mnemonics and accelerators into it.
std::string RecentMenuLabel(size_t index, const std::string& path);

}  // namespace vantor

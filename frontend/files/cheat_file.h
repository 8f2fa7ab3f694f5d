// A game's cheats as the player keeps them: each code with a name of the
// player's choosing and whether it is on, in a plain text file beside the
// ROM (game.cht) that can be written by hand too:
//
//   # comment
//   on 068-5FF-E66 Seven lives
//   off 015A00C0 Full health
//
// A line without "on" or "off" is a code that is on. A line that cannot be
// used is reported with its number and reason, and written back as it was,
// so that nothing the player wrote is lost.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_io.h"
#include "system/cheat_code.h"

namespace vantor {

struct Cheat {
  std::string code;  // as the player gave it, upper case, blanks taken off
  std::string name;
  bool enabled = true;
  CheatCode decoded;
};

struct CheatList {
  std::vector<Cheat> cheats;
  std::vector<std::string> unreadLines;  // the lines that could not be used, as they were
  std::vector<std::string> problems;     // "line 3: ..." for each of them
};

CheatList ParseCheats(std::string_view text);
std::string FormatCheats(const CheatList& list);

// No file gives an empty list; a file that cannot be read gives one problem.
CheatList LoadCheats(const std::string& path);
// Replaces the file whole, atomically, or leaves it as it was.
WriteResult SaveCheats(const CheatList& list, const std::string& path);

// Adds a code the player typed, on; refused, with the reason, when it is no
// code we can use.
std::optional<std::string> AddCheat(CheatList& list, std::string_view code, std::string_view name);

// The codes that are on, in the order of the list.
std::vector<CheatCode> EnabledCodes(const CheatList& list);

}  // namespace vantor

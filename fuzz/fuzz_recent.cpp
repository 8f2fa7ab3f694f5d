// Feeds arbitrary bytes to the reader of the recent games: every input gives
// at most the list's length of games, each once, none empty and none that
// would break its line, each with a menu label.
//
//   fuzz_recent fuzz/corpus/recent
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "frontend/files/recent_games.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string recent_path = vantor::fuzz::scratch_folder() + "/recent";
  vantor::fuzz::write_input(recent_path, data, size);
  vantor::RecentGames recent(recent_path);
  recent.Load();
  const std::vector<std::string>& games = recent.Games();
  if (games.size() > vantor::kMaxRecentGames) __builtin_trap();
  for (size_t index = 0; index < games.size(); ++index) {
    const std::string& game = games[index];
    if (game.empty() || game.find('\n') != std::string::npos) __builtin_trap();
    if (std::count(games.begin(), games.end(), game) != 1) __builtin_trap();
    if (vantor::RecentMenuLabel(index, game).size() < game.size()) __builtin_trap();
  }
  return 0;
}

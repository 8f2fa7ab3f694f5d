// What the status bar's message field says, and for how long. A notice (a
// state saved, a slot chosen) goes after a few seconds; a lasting message (an
// error, the hint that a game needs the other rules, a recording under way)
// stays until the player acts on it: until a later message on the same
// topic follows it (a save that works after one that failed), or the game
// it is about is replaced. Notices show over lasting messages, which come
// back when they go.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

enum class StatusTopic {
  Other,
  State,       // save states: saved, loaded, why not
  Slot,        // the slot chosen
  Battery,     // the battery file kept while the game plays
  Script,      // the colorization script: loaded, its errors
  Scene,       // the scene checksum shown for script authors
  Screenshot,  // F12
  Recording,   // the pad recording
  Clip,        // the GIF clip
  Cheats,      // the game's cheat codes
  Profile,     // the emulation rules, and the hint that a game needs the others
  Game,        // the game itself: its header, another program running it
  Rewind,
  // The program's own, which outlive the game: kept when one is replaced.
  Sound,
  Settings,
};

enum class StatusKind { Notice, Lasting };

struct StatusMessage {
  std::string text;
  StatusTopic topic = StatusTopic::Other;
  StatusKind kind = StatusKind::Notice;

  bool operator==(const StatusMessage&) const = default;
};

class StatusMessages {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kNoticeTime{5};

  // Shown at once, in place of whatever showed.
  void Show(const StatusMessage& message, Clock::time_point now);
  // The lasting message on the topic goes, if there is one (the scene
  // checksum switched off).
  void Withdraw(StatusTopic topic);
  // A game replaced or started again: what was said about the last one goes.
  void ForgetGame();

  // The text to show at now; empty for nothing.
  std::string Current(Clock::time_point now) const;
  // When Current changes by itself next (a notice running out); nothing when
  // it stays as it is until the next message.
  std::optional<Clock::time_point> NextChange(Clock::time_point now) const;

 private:
  std::optional<StatusMessage> m_notice;
  Clock::time_point m_noticeEnds{};
  // At most one per topic, the newest last: the one shown.
  std::vector<StatusMessage> m_lasting;
};

}  // namespace vantor

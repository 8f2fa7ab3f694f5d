#include "frontend/texts/status_messages.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

using namespace std::chrono_literals;
using Clock = StatusMessages::Clock;

StatusMessage Notice(const std::string& text, StatusTopic topic = StatusTopic::Other) {
  return {text, topic, StatusKind::Notice};
}

StatusMessage Lasting(const std::string& text, StatusTopic topic) { return {text, topic, StatusKind::Lasting}; }

const Clock::time_point kStart{};

TEST(StatusMessages, ANoticeGoesAfterFiveSeconds) {
  StatusMessages messages;
  EXPECT_EQ(messages.Current(kStart), "");
  messages.Show(Notice("Etat sauvegarde", StatusTopic::State), kStart);
  EXPECT_EQ(messages.Current(kStart + 4900ms), "Etat sauvegarde");
  EXPECT_EQ(messages.NextChange(kStart + 1s), kStart + 5s);
  EXPECT_EQ(messages.Current(kStart + 5s), "");
  EXPECT_EQ(messages.NextChange(kStart + 5s), std::nullopt);
}

// An error stays however long nobody acts on it; a notice shows over it for
// its five seconds, then the error is back.
TEST(StatusMessages, ALastingMessageStaysBeneathLaterNotices) {
  StatusMessages messages;
  messages.Show(Lasting("Sauvegarde automatique impossible : No space left on device", StatusTopic::Battery), kStart);
  EXPECT_EQ(messages.NextChange(kStart), std::nullopt);
  EXPECT_EQ(messages.Current(kStart + 1h), "Sauvegarde automatique impossible : No space left on device");
  messages.Show(Notice("Slot courant : 3", StatusTopic::Slot), kStart + 1h);
  EXPECT_EQ(messages.Current(kStart + 1h + 1s), "Slot courant : 3");
  EXPECT_EQ(messages.Current(kStart + 1h + 6s), "Sauvegarde automatique impossible : No space left on device");
}

// Acting on it: a later message on the same topic, or the game replaced.
TEST(StatusMessages, ALastingMessageGoesWhenItsTopicSpeaksAgainOrTheGameIsReplaced) {
  StatusMessages messages;
  messages.Show(Lasting("this game may need Hardware-exact emulation", StatusTopic::Profile), kStart);
  messages.Show(Lasting("Sauvegarde impossible : Permission denied", StatusTopic::State), kStart);
  messages.Show(Notice("Etat sauvegarde", StatusTopic::State), kStart + 1s);
  EXPECT_EQ(messages.Current(kStart + 10s), "this game may need Hardware-exact emulation")
      << "the save worked: its error is gone, the older hint shows again";
  messages.Show(Lasting("No sound device", StatusTopic::Sound), kStart + 10s);
  messages.Show(Lasting("Script error: At line 4, col 3: unknown command", StatusTopic::Script), kStart + 10s);
  messages.ForgetGame();
  EXPECT_EQ(messages.Current(kStart + 10s), "No sound device") << "the program's own outlives the game";
  messages.Withdraw(StatusTopic::Sound);
  EXPECT_EQ(messages.Current(kStart + 10s), "");
}

TEST(StatusMessages, ALastingMessageReplacesTheNoticeShowing) {
  StatusMessages messages;
  messages.Show(Notice("Slot courant : 1", StatusTopic::Slot), kStart);
  messages.Show(Lasting("Capture impossible : Read-only file system", StatusTopic::Screenshot), kStart + 1s);
  EXPECT_EQ(messages.Current(kStart + 1s), "Capture impossible : Read-only file system");
  EXPECT_EQ(messages.NextChange(kStart + 1s), std::nullopt);
}

}  // namespace
}  // namespace vantor

// The script's boxes never hold the user-interface thread, hold the
// emulation thread until they are closed, and let go of it when the program
// closes.
#include "frontend/texts/script_messages.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include "support/test_support.h"

namespace vantor {
namespace {

using namespace std::chrono_literals;

// The boxes handed over to the user-interface thread, as a window would
// queue them.
class Screen {
 public:
  ScriptMessages::Present Presenter() {
    return [this](int id, MessageIcon, const std::string&, const std::string& text) {
      std::lock_guard lock(m_mutex);
      m_boxes.emplace_back(id, text);
    };
  }
  std::vector<std::pair<int, std::string>> Boxes() {
    std::lock_guard lock(m_mutex);
    return m_boxes;
  }
  // Waits until n boxes were handed over.
  bool WaitFor(size_t n) {
    return test::eventually([&] { return Boxes().size() >= n; });
  }

 private:
  std::mutex m_mutex;
  std::vector<std::pair<int, std::string>> m_boxes;
};

TEST(ScriptMessages, TheUserInterfaceThreadNeverWaitsForItsBoxes) {
  Screen screen;
  ScriptMessages messages(screen.Presenter());
  messages.Show(MessageIcon::Information, "Script message", "loaded");
  messages.Show(MessageIcon::Error, "Script error", "At line 1, col 1: oops");
  ASSERT_EQ(screen.Boxes().size(), 2u);
  EXPECT_TRUE(messages.IsOpen(screen.Boxes()[0].first));
  EXPECT_TRUE(messages.IsOpen(screen.Boxes()[1].first));
}

TEST(ScriptMessages, TheEmulationThreadWaitsUntilItsBoxIsClosed) {
  Screen screen;
  ScriptMessages messages(screen.Presenter());
  auto script =
      std::async(std::launch::async, [&] { messages.Show(MessageIcon::Information, "Script message", "hi"); });
  ASSERT_TRUE(screen.WaitFor(1));
  EXPECT_EQ(script.wait_for(20ms), std::future_status::timeout) << "the game went on under an open box";
  messages.Closed(screen.Boxes()[0].first);
  EXPECT_EQ(script.wait_for(10s), std::future_status::ready);
}

// Closing the program dismisses the box that holds the emulation thread, and
// boxes that come up meanwhile do not hold it again; called off, they do.
TEST(ScriptMessages, ClosingTheProgramLetsTheScriptGoOn) {
  Screen screen;
  ScriptMessages messages(screen.Presenter());
  auto script = std::async(std::launch::async, [&] {
    messages.Show(MessageIcon::Information, "Script message", "first");
    testing::internal::CaptureStderr();
    messages.Show(MessageIcon::Information, "Script message", "second");
    return testing::internal::GetCapturedStderr();
  });
  ASSERT_TRUE(screen.WaitFor(1));
  messages.DismissAll();
  ASSERT_EQ(script.wait_for(10s), std::future_status::ready);
  EXPECT_EQ(script.get(), "Script message: second\n");
  EXPECT_FALSE(messages.IsOpen(screen.Boxes()[0].first)) << "a dismissed box is still to be shown";
  EXPECT_EQ(screen.Boxes().size(), 1u);

  messages.Resume();
  auto again =
      std::async(std::launch::async, [&] { messages.Show(MessageIcon::Information, "Script message", "third"); });
  ASSERT_TRUE(screen.WaitFor(2));
  EXPECT_EQ(again.wait_for(20ms), std::future_status::timeout);
  messages.Closed(screen.Boxes()[1].first);
  EXPECT_EQ(again.wait_for(10s), std::future_status::ready);
}

}  // namespace
}  // namespace vantor

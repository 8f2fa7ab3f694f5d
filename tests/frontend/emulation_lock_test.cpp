#include "frontend/emulation/emulation_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

namespace vantor {
namespace {

using namespace std::chrono_literals;

// Frames back to back, as in turbo: the emulation thread wants the lock
// again right after each frame. A plain mutex would mostly hand it straight
// back; this one serves the user-interface thread first.
TEST(EmulationLock, TheNextFrameWaitsForTheUserInterface) {
  EmulationLock lock;
  lock.LockForFrame();
  std::atomic<bool> served{false};
  std::thread ui([&] {
    lock.lock();
    served = true;
    lock.unlock();
  });
  ASSERT_TRUE(lock.WaitUntilWanted(10s));
  lock.unlock();
  lock.LockForFrame();
  EXPECT_TRUE(served);
  lock.unlock();
  ui.join();
}

// A message box of the script holds the emulation thread inside its frame:
// the user-interface thread gives up after its bound, and the emulation
// thread, which stood back while it waited, goes on afterwards.
TEST(EmulationLock, AWaitThatGivesUpLeavesTheLockToTheEmulation) {
  EmulationLock lock;
  lock.LockForFrame();
  std::thread ui([&] { EXPECT_FALSE(lock.try_lock_for(20ms)); });
  ui.join();
  lock.unlock();
  auto next_frame = std::async(std::launch::async, [&] {
    lock.LockForFrame();
    lock.unlock();
  });
  EXPECT_EQ(next_frame.wait_for(10s), std::future_status::ready);
}

}  // namespace
}  // namespace vantor

#include "frontend/emulation/emulation_gates.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>

namespace vantor {
namespace {

using namespace std::chrono_literals;

// The emulation thread's side: one pass through the gates, on its own thread.
std::future<bool> PassOnAnotherThread(EmulationGates& gates) {
  return std::async(std::launch::async, [&gates] { return gates.PassGates(); });
}

// The other thread stands at a closed gate, and has not gone through.
bool StillWaiting(EmulationGates& gates, std::future<bool>& pass) {
  return gates.WaitUntilHeld(10s) && pass.wait_for(0s) == std::future_status::timeout;
}

bool Passed(std::future<bool>& pass) { return pass.wait_for(10s) == std::future_status::ready && pass.get(); }

TEST(EmulationGates, RunGateHoldsUntilTheFirstGame) {
  EmulationGates gates;
  auto pass = PassOnAnotherThread(gates);
  EXPECT_TRUE(StillWaiting(gates, pass));
  gates.OpenRunGate();
  EXPECT_TRUE(Passed(pass));
}

TEST(EmulationGates, PauseHoldsNest) {
  EmulationGates gates;
  gates.OpenRunGate();
  gates.HoldPause();  // the Pause key
  gates.HoldPause();  // the key configuration dialog
  auto pass = PassOnAnotherThread(gates);

  gates.ReleasePause();
  EXPECT_TRUE(StillWaiting(gates, pass));
  gates.ReleasePause();
  EXPECT_TRUE(Passed(pass));
}

TEST(EmulationGates, ReleaseWithoutAHoldDoesNotCancelTheNextHold) {
  EmulationGates gates;
  gates.OpenRunGate();
  gates.ReleasePause();
  gates.HoldPause();
  auto pass = PassOnAnotherThread(gates);
  EXPECT_TRUE(StillWaiting(gates, pass));
  gates.ReleasePause();
  EXPECT_TRUE(Passed(pass));
}

TEST(EmulationGates, QuitEndsAWaitAtEitherGate) {
  EmulationGates never_loaded;
  auto at_run_gate = PassOnAnotherThread(never_loaded);

  EmulationGates paused;
  paused.OpenRunGate();
  paused.HoldPause();
  paused.HoldPause();
  auto at_pause_gate = PassOnAnotherThread(paused);

  never_loaded.Quit();
  paused.Quit();
  ASSERT_EQ(at_run_gate.wait_for(10s), std::future_status::ready);
  ASSERT_EQ(at_pause_gate.wait_for(10s), std::future_status::ready);
  EXPECT_FALSE(at_run_gate.get());
  EXPECT_FALSE(at_pause_gate.get());
}

}  // namespace
}  // namespace vantor

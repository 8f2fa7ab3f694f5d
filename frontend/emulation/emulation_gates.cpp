#include "frontend/emulation/emulation_gates.h"

namespace vantor {

void EmulationGates::OpenRunGate() {
  {
    std::lock_guard lock(m_mutex);
    m_runGateOpen = true;
  }
  m_changed.notify_all();
}

void EmulationGates::HoldPause() {
  std::lock_guard lock(m_mutex);
  ++m_pauseHolds;
  m_pauseHeld = true;
}

void EmulationGates::ReleasePause() {
  {
    std::lock_guard lock(m_mutex);
    if (m_pauseHolds > 0) --m_pauseHolds;
    m_pauseHeld = m_pauseHolds > 0;
  }
  m_changed.notify_all();
}

void EmulationGates::Quit() {
  {
    std::lock_guard lock(m_mutex);
    m_quit = true;
  }
  m_changed.notify_all();
}

bool EmulationGates::PassGates() {
  std::unique_lock lock(m_mutex);
  const auto open = [this] { return m_quit || (m_runGateOpen && m_pauseHolds == 0); };
  if (!open()) {
    m_held = true;
    m_changed.notify_all();
    m_changed.wait(lock, open);
    m_held = false;
  }
  return !m_quit;
}

bool EmulationGates::WaitUntilHeld(std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  return m_changed.wait_for(lock, timeout, [this] { return m_held; });
}

}  // namespace vantor

#include "gui/emulation_gates.h"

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
}

void EmulationGates::ReleasePause() {
  {
    std::lock_guard lock(m_mutex);
    if (m_pauseHolds > 0) --m_pauseHolds;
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
  m_changed.wait(lock, [this] { return m_quit || (m_runGateOpen && m_pauseHolds == 0); });
  return !m_quit;
}

}  // namespace vantor

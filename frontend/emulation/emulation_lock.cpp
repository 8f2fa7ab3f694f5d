#include "frontend/emulation/emulation_lock.h"

namespace vantor {

void EmulationLock::lock() {
  std::unique_lock guard(m_mutex);
  ++m_wanted;
  m_changed.notify_all();
  m_changed.wait(guard, [this] { return !m_held; });
  --m_wanted;
  m_held = true;
}

bool EmulationLock::try_lock_for(std::chrono::milliseconds timeout) {
  std::unique_lock guard(m_mutex);
  ++m_wanted;
  m_changed.notify_all();
  const bool taken = m_changed.wait_for(guard, timeout, [this] { return !m_held; });
  --m_wanted;
  if (taken) {
    m_held = true;
  } else {
    // The emulation thread may have stood back for this wait.
    m_changed.notify_all();
  }
  return taken;
}

void EmulationLock::unlock() {
  {
    std::lock_guard guard(m_mutex);
    m_held = false;
  }
  m_changed.notify_all();
}

void EmulationLock::LockForFrame() {
  std::unique_lock guard(m_mutex);
  m_changed.wait(guard, [this] { return !m_held && m_wanted == 0; });
  m_held = true;
}

bool EmulationLock::WaitUntilWanted(std::chrono::milliseconds timeout) {
  std::unique_lock guard(m_mutex);
  return m_changed.wait_for(guard, timeout, [this] { return m_wanted > 0; });
}

}  // namespace vantor

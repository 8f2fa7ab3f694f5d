#include "frontend/texts/script_messages.h"

#include "frontend/console/console_sinks.h"

namespace vantor {

ScriptMessages::ScriptMessages(Present present) : m_present(std::move(present)) {}

void ScriptMessages::Show(MessageIcon icon, const std::string& title, const std::string& text) {
  std::unique_lock lock(m_mutex);
  if (m_dismissed) {
    lock.unlock();
    MessageToStderr(icon, title, text);
    return;
  }
  const int id = m_nextId++;
  m_open.insert(id);
  lock.unlock();
  m_present(id, icon, title, text);
  if (std::this_thread::get_id() == m_uiThread) return;
  lock.lock();
  m_closed.wait(lock, [this, id] { return !m_open.contains(id); });
}

void ScriptMessages::Closed(int id) {
  {
    std::lock_guard lock(m_mutex);
    m_open.erase(id);
  }
  m_closed.notify_all();
}

bool ScriptMessages::IsOpen(int id) const {
  std::lock_guard lock(m_mutex);
  return m_open.contains(id);
}

void ScriptMessages::DismissAll() {
  {
    std::lock_guard lock(m_mutex);
    m_open.clear();
    m_dismissed = true;
  }
  m_closed.notify_all();
}

void ScriptMessages::Resume() {
  std::lock_guard lock(m_mutex);
  m_dismissed = false;
}

}  // namespace vantor

// The colorization script's message and error boxes in a window program,
// arranged so that they never hold the window: the user-interface thread
// shows each box without waiting for it. A script running on the emulation
// thread waits until its box is closed, as a msgbox is meant to hold the
// game; one running on the user-interface thread (a ROM or a state being
// loaded) goes on at once, its box shown as soon as that thread is free.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "colorize/script_host.h"

namespace vantor {

class ScriptMessages {
 public:
  // Called on the thread the script runs on; must hand the box over to the
  // user-interface thread, which reports its closing with Closed(id).
  using Present = std::function<void(int id, MessageIcon icon, const std::string& title, const std::string& text)>;

  // On the user-interface thread, which it then tells apart from the others.
  explicit ScriptMessages(Present present);

  // The sink for ScriptHost::show_message, from any thread.
  void Show(MessageIcon icon, const std::string& title, const std::string& text);

  // User-interface thread: the user closed the box.
  void Closed(int id);
  // Whether the box still waits to be closed; one dismissed before the
  // user-interface thread came to show it is not shown at all.
  bool IsOpen(int id) const;

  // The program is closing: every box counts as closed, a script waiting for
  // one goes on, and until Resume boxes go to standard error without waiting.
  void DismissAll();
  // The closing was called off.
  void Resume();

 private:
  Present m_present;
  const std::thread::id m_uiThread = std::this_thread::get_id();
  mutable std::mutex m_mutex;
  std::condition_variable m_closed;
  std::set<int> m_open;
  int m_nextId = 0;
  bool m_dismissed = false;
};

}  // namespace vantor

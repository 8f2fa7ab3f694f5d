// Message boxes without an owner window, used by the colorization scripts to
// report errors and show their messages.
#pragma once

#include <string>

namespace vantor::platform {

enum class MessageBoxMode {
  // Title and text go to standard error and the call returns at once: the
  // command-line tools and the tests run unattended.
  PrintToStderr,
  // A real box that blocks the calling thread until the user closes it. It
  // opens its own connection to the display, so it works on any thread, even
  // while the user-interface thread is blocked waiting for that thread.
  Native,
};

enum class MessageBoxIcon { Information, Error };

// Process-wide; PrintToStderr until the desktop program switches to Native.
void set_message_box_mode(MessageBoxMode mode);
MessageBoxMode message_box_mode();

// Shows text with a single OK button. A native box that cannot be shown (no
// display) falls back to standard error.
void show_message_box(MessageBoxIcon icon, const std::string& title, const std::string& text);

}  // namespace vantor::platform

// Message boxes without an owner window, used by the colorization scripts to
// report errors and show their messages in the desktop program.
#pragma once

#include <string>

namespace vantor::platform {

enum class MessageBoxIcon { Information, Error };

// A real box with a single OK button that blocks the calling thread until the
// user closes it. It opens its own connection to the display, so it works on
// any thread, even while the user-interface thread is blocked waiting for
// that thread. False when no box could be shown (no display).
bool show_native_message_box(MessageBoxIcon icon, const std::string& title, const std::string& text);

}  // namespace vantor::platform

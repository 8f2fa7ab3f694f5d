#include "platform/display.h"

#include <X11/Xlib.h>
#include <wayland-client.h>

#include <cstdlib>

namespace vantor::platform {

namespace {

bool is_set(const char* value) { return value != nullptr && value[0] != '\0'; }

// The toolkit tries Wayland first, then X: either one answering will do.
bool wayland_answers() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return false;
  wl_display_disconnect(display);
  return true;
}

bool x_answers() {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  XCloseDisplay(display);
  return true;
}

}  // namespace

std::string display_problem() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x = std::getenv("DISPLAY");
  if (is_set(wayland) && wayland_answers()) return "";
  if (is_set(x) && x_answers()) return "";
  if (!is_set(wayland) && !is_set(x)) return "(neither DISPLAY nor WAYLAND_DISPLAY is set)";
  return std::string(is_set(x) ? x : wayland) + " (no X or Wayland server answers there)";
}

}  // namespace vantor::platform

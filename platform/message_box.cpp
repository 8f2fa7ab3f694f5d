#include "platform/message_box.h"

#include <SDL.h>

#include <atomic>
#include <cstdio>

namespace vantor::platform {

namespace {

std::atomic<MessageBoxMode> current_mode{MessageBoxMode::PrintToStderr};

void print_to_stderr(const std::string& title, const std::string& text) {
  const bool ends_line = !text.empty() && text.back() == '\n';
  std::fprintf(stderr, "%s: %s%s", title.c_str(), text.c_str(), ends_line ? "" : "\n");
}

bool show_native(MessageBoxIcon icon, const std::string& title, const std::string& text) {
  const Uint32 flags =
      icon == MessageBoxIcon::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  return SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace

void set_message_box_mode(MessageBoxMode mode) { current_mode.store(mode); }

MessageBoxMode message_box_mode() { return current_mode.load(); }

void show_message_box(MessageBoxIcon icon, const std::string& title, const std::string& text) {
  if (message_box_mode() == MessageBoxMode::Native && show_native(icon, title, text)) return;
  print_to_stderr(title, text);
}

}  // namespace vantor::platform

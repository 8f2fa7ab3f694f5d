#include "platform/message_box.h"

#include <SDL.h>

namespace vantor::platform {

bool show_native_message_box(MessageBoxIcon icon, const std::string& title, const std::string& text) {
  const Uint32 flags =
      icon == MessageBoxIcon::Error ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
  return SDL_ShowSimpleMessageBox(flags, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace vantor::platform

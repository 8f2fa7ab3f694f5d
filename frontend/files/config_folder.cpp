#include "frontend/files/config_folder.h"

#include <cstdlib>

#include "platform/user_folders.h"

namespace vantor {

std::string UserConfigFolder(const char* xdg_config_home, const char* home) {
  const std::string base = xdg_base_folder(xdg_config_home, home, ".config");
  return base.empty() ? "" : base + "/vantor";
}

std::string UserConfigFolder() { return UserConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

}  // namespace vantor

#include "frontend/files/config_folder.h"

#include <cstdlib>

namespace vantor {

namespace {

bool IsSet(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

std::string UserConfigFolder(const char* xdg_config_home, const char* home) {
  if (IsSet(xdg_config_home) && xdg_config_home[0] == '/') return std::string(xdg_config_home) + "/vantor";
  if (IsSet(home)) return std::string(home) + "/.config/vantor";
  return "";
}

std::string UserConfigFolder() { return UserConfigFolder(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

}  // namespace vantor

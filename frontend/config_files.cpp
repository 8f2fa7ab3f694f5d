#include "frontend/config_files.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

#include "platform/file_io.h"

namespace vantor {

namespace {

bool IsSet(const char* variable) { return variable != nullptr && *variable != '\0'; }

}  // namespace

std::string ConfigFilePath(const char* xdg_config_home, const char* home, const std::string& name) {
  if (IsSet(xdg_config_home) && xdg_config_home[0] == '/') return std::string(xdg_config_home) + "/vantor/" + name;
  if (IsSet(home)) return std::string(home) + "/.config/vantor/" + name;
  return "";
}

bool WriteConfigFile(const std::string& path, const std::string& text) {
  std::error_code ignored;  // a folder that cannot be made fails the write below
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  return static_cast<bool>(write_file_atomically(path, std::span<const uint8_t>(bytes, text.size())));
}

}  // namespace vantor

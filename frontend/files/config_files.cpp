#include "frontend/files/config_files.h"

#include <cstdint>
#include <filesystem>
#include <span>
#include <system_error>

#include "frontend/files/config_folder.h"
#include "platform/file_io.h"

namespace vantor {

std::string ConfigFilePath(const char* xdg_config_home, const char* home, const std::string& name) {
  const std::string folder = UserConfigFolder(xdg_config_home, home);
  return folder.empty() ? "" : folder + "/" + name;
}

WriteResult WriteConfigFile(const std::string& path, const std::string& text) {
  std::error_code ignored;  // a folder that cannot be made fails the write below
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  return write_file_atomically(path, std::span<const uint8_t>(bytes, text.size()));
}

}  // namespace vantor

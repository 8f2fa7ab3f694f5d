#include "platform/user_folders.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace vantor {

namespace {

bool is_set(const char* value) { return value != nullptr && value[0] != '\0'; }

}  // namespace

std::string xdg_base_folder(const char* variable_value, const char* home, std::string_view under_home) {
  if (is_set(variable_value) && variable_value[0] == '/') return variable_value;
  if (is_set(home)) return std::string(home).append("/").append(under_home);
  return "";
}

bool folder_takes_new_files(const std::string& folder) {
  // By the effective ids and capabilities, those the writes will have: access
  // asks for the real ones, and grants root every folder.
  if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) return true;
  return errno != EACCES && errno != EROFS && errno != EPERM;
}

}  // namespace vantor

#include "persist/save_folder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/file_io.h"
#include "platform/user_folders.h"

namespace vantor {

namespace {

bool is_there(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// The save folder and the folders above it that are not there yet: the
// user's data is the user's alone. A folder that cannot be made fails the
// write or the lock that needs it, with its reason.
void make_save_folder(const std::string& folder) {
  std::error_code ignored;
  if (std::filesystem::create_directories(folder, ignored)) {
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ignored);
  }
}

}  // namespace

std::string user_save_folder(const char* xdg_data_home, const char* home) {
  const std::string base = xdg_base_folder(xdg_data_home, home, ".local/share");
  return base.empty() ? "" : base + "/vantor/saves";
}

std::string game_files_base(const std::string& rom_path, bool rom_folder_takes_files, const std::string& save_folder) {
  if (rom_path.empty() || rom_folder_takes_files || save_folder.empty()) return rom_path;
  return save_folder + "/" + file_name_of(rom_path);
}

std::string game_files_base(const std::string& rom_path) {
  if (rom_path.empty() || folder_takes_new_files(directory_of(rom_path))) return rom_path;
  const std::string save_folder = user_save_folder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
  if (!save_folder.empty()) make_save_folder(save_folder);
  return game_files_base(rom_path, false, save_folder);
}

std::string file_to_read(const std::string& written, const std::string& beside) {
  if (written == beside || is_there(written) || !is_there(beside)) return written;
  return beside;
}

}  // namespace vantor

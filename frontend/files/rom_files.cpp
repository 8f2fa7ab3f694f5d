#include "frontend/files/rom_files.h"

#include <algorithm>

#include "platform/file_io.h"
#include "system/console.h"

namespace vantor {

// A name that is only the extension ("/games/.gb") is a hidden file.
bool IsRomFileName(const std::string& path) {
  const std::string name = file_name_of(path);
  return !name.starts_with('.') && is_rom_file_name(name);
}

std::optional<std::string> FirstRom(std::span<const std::string> paths) {
  const auto rom = std::find_if(paths.begin(), paths.end(), IsRomFileName);
  if (rom == paths.end()) return std::nullopt;
  return *rom;
}

}  // namespace vantor

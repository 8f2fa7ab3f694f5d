#include "frontend/files/rom_files.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace vantor {

bool IsRomFileName(const std::string& path) {
  constexpr std::string_view kExtension = ".gb";
  if (path.size() <= kExtension.size() || path[path.size() - kExtension.size() - 1] == '/') return false;
  return std::equal(kExtension.begin(), kExtension.end(), path.end() - kExtension.size(),
                    [](char wanted, char c) { return wanted == std::tolower(static_cast<unsigned char>(c)); });
}

std::optional<std::string> FirstRom(std::span<const std::string> paths) {
  const auto rom = std::find_if(paths.begin(), paths.end(), IsRomFileName);
  if (rom == paths.end()) return std::nullopt;
  return *rom;
}

}  // namespace vantor

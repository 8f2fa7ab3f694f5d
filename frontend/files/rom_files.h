// Which files count as cartridge images when the user drops files on the
// window: those named like the file dialog's filter, "*.gb", in any case.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace vantor {

bool IsRomFileName(const std::string& path);

// The first cartridge image among the dropped files, if any.
std::optional<std::string> FirstRom(std::span<const std::string> paths);

}  // namespace vantor

// Which files count as cartridge images when the user drops files on the
// window: those the console takes by their name (.gb, .gbc, .sgb and .zip
// archives), in any letter case.
#pragma once

#include <optional>
#include <span>
#include <string>

namespace vantor {

bool IsRomFileName(const std::string& path);

// The first cartridge image among the dropped files, if any.
std::optional<std::string> FirstRom(std::span<const std::string> paths);

}  // namespace vantor

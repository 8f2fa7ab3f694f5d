// Where the program keeps its own files (the recent games, the settings), by
// the XDG base directory rules, and how they are written.
#pragma once

#include <string>

#include "platform/file_io.h"

namespace vantor {

// $XDG_CONFIG_HOME/vantor/name, or ~/.config/vantor/name when that variable
// is unset, empty or not an absolute path; "" when HOME is missing too.
std::string ConfigFilePath(const char* xdg_config_home, const char* home, const std::string& name);

// Replaces the file whole or leaves it as it was, making its folder first;
// the result says why it could not be written.
WriteResult WriteConfigFile(const std::string& path, const std::string& text);

}  // namespace vantor

// The user's folders by the XDG base directory rules: where settings and
// the data a program keeps for its user (saves that have no place beside
// their game) go.
#pragma once

#include <string>
#include <string_view>

namespace vantor {

// The folder an XDG variable names (variable_value, $XDG_CONFIG_HOME or
// $XDG_DATA_HOME) when it is an absolute path; otherwise under_home below
// home (".config", ".local/share"). The rules ignore a relative value. ""
// when home is missing or empty too.
std::string xdg_base_folder(const char* variable_value, const char* home, std::string_view under_home);

// Whether files can be made in folder: false only when it is there but
// refuses them (its permissions, a read-only file system). A missing folder
// counts as writable: the write itself says what is wrong.
bool folder_takes_new_files(const std::string& folder);

}  // namespace vantor

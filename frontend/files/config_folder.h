// The user's folder of Vantor's settings, by the XDG base directory rules.
#pragma once

#include <string>

namespace vantor {

// $XDG_CONFIG_HOME/vantor, or ~/.config/vantor when that variable is unset,
// empty or not an absolute path; "" when HOME is missing too.
std::string UserConfigFolder(const char* xdg_config_home, const char* home);

// The same for this process's environment.
std::string UserConfigFolder();

}  // namespace vantor

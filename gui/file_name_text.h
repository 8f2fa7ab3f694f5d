// File paths are bytes in the file system's encoding; the toolkit's texts
// are wide strings. A path shown in a menu or a box goes through here.
#pragma once

#include <wx/string.h>

#include <string>

namespace vantor {

inline wxString FileNameText(const std::string& path) { return wxString(path.c_str(), *wxConvFileName); }

}  // namespace vantor

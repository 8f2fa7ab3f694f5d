// Blanks cut from the ends of a line read from a file the user may have
// edited (settings, cheats, pad scripts), so that stray spaces, tabs and the
// carriage returns of a file saved on Windows mean nothing.
#pragma once

#include <string_view>

namespace vantor {

// What trim cuts, and what separates the words of such a line.
inline constexpr std::string_view kBlanks = " \t\r";

// text without the spaces, tabs and carriage returns at either end; empty
// when it holds nothing else.
std::string_view trim(std::string_view text);

}  // namespace vantor

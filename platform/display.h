// Whether a window can be shown at all: the toolkit, started without a
// display, floods the terminal with warnings and dies on a trap, so the
// program looks first and says so in one line.
#pragma once

#include <string>

namespace vantor::platform {

// "" when a Wayland or X display answers; otherwise the words for
// "cannot open the display ...": the display that did not answer, or that
// none is set.
std::string display_problem();

}  // namespace vantor::platform

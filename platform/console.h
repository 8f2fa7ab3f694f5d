// Console text colour on standard output: ANSI sequences on a terminal,
// nothing when the output goes to a file or a pipe.
#pragma once

namespace vantor::platform {

enum class ConsoleColor { Grey, BrightGreen, BrightYellow, BrightRed };

void console_set_color(ConsoleColor color);

}  // namespace vantor::platform

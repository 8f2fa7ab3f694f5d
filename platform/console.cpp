#include "platform/console.h"

#include <unistd.h>

#include <cstdio>

namespace vantor::platform {

namespace {

bool stdout_is_terminal() {
  static const bool terminal = isatty(STDOUT_FILENO) != 0;
  return terminal;
}

const char* ansi_sequence(ConsoleColor color) {
  switch (color) {
    case ConsoleColor::BrightGreen: return "\x1b[92m";
    case ConsoleColor::BrightYellow: return "\x1b[93m";
    case ConsoleColor::BrightRed: return "\x1b[91m";
    case ConsoleColor::Grey: break;
  }
  return "\x1b[0m";
}

}  // namespace

void console_set_color(ConsoleColor color) {
  if (stdout_is_terminal()) std::fputs(ansi_sequence(color), stdout);
}

}  // namespace vantor::platform

#include "frontend/console/console_sinks.h"

#include <unistd.h>

#include <cstdio>

#include "platform/printable_text.h"

namespace vantor {

namespace {

enum class ConsoleColor { Grey, BrightGreen, BrightYellow, BrightRed };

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

// ANSI sequences on a terminal, nothing when the output goes to a file or a pipe.
void console_set_color(ConsoleColor color) {
  if (stdout_is_terminal()) std::fputs(ansi_sequence(color), stdout);
}

ConsoleColor level_color(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return ConsoleColor::BrightGreen;
    case LogLevel::Warning: return ConsoleColor::BrightYellow;
    case LogLevel::Error: break;
  }
  return ConsoleColor::BrightRed;
}

}  // namespace

void log_to_console(LogLevel level, const char* message) {
  console_set_color(level_color(level));
  std::printf("%s: %s\n", level_name(level), message);
  console_set_color(ConsoleColor::Grey);
  // Warnings and errors used to wait for a key on a console of their own;
  // nothing here ever reads standard input, which would stall the emulation
  // thread on a terminal.
  std::fflush(stdout);
}

void trace_to_console(const TraceLine& line) {
  std::fputs(line.head.c_str(), stdout);
  if (line.unknown) console_set_color(ConsoleColor::BrightRed);
  std::fputs(line.instruction.c_str(), stdout);
  if (line.unknown) console_set_color(ConsoleColor::Grey);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

// The script's words reach a terminal: its control bytes are shown, not obeyed.
void message_to_stderr(MessageIcon, const std::string& title, const std::string& text) {
  const bool ends_line = !text.empty() && text.back() == '\n';
  const std::string shown = printable_text(ends_line ? text.substr(0, text.size() - 1) : text);
  std::fprintf(stderr, "%s: %s\n", printable_text(title).c_str(), shown.c_str());
}

void attach_console(Host& host) {
  host.log = log_to_console;
  host.trace = trace_to_console;
}

}  // namespace vantor

#include "frontend/console/console_sinks.h"

#include <unistd.h>

#include <cstdio>

#include "platform/printable_text.h"

namespace vantor {

namespace {

enum class ConsoleColor { Grey, BrightGreen, BrightYellow, BrightRed };

bool StdoutIsTerminal() {
  static const bool terminal = isatty(STDOUT_FILENO) != 0;
  return terminal;
}

const char* AnsiSequence(ConsoleColor color) {
  switch (color) {
    case ConsoleColor::BrightGreen: return "\x1b[92m";
    case ConsoleColor::BrightYellow: return "\x1b[93m";
    case ConsoleColor::BrightRed: return "\x1b[91m";
    case ConsoleColor::Grey: break;
  }
  return "\x1b[0m";
}

// ANSI sequences on a terminal, nothing when the output goes to a file or a pipe.
void ConsoleSetColor(ConsoleColor color) {
  if (StdoutIsTerminal()) std::fputs(AnsiSequence(color), stdout);
}

ConsoleColor LevelColor(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return ConsoleColor::BrightGreen;
    case LogLevel::Warning: return ConsoleColor::BrightYellow;
    case LogLevel::Error: break;
  }
  return ConsoleColor::BrightRed;
}

}  // namespace

void LogToConsole(LogLevel level, const char* message) {
  ConsoleSetColor(LevelColor(level));
  std::printf("%s: %s\n", level_name(level), message);
  ConsoleSetColor(ConsoleColor::Grey);
  // Warnings and errors used to wait for a key on a console of their own;
  // nothing here ever reads standard input, which would stall the emulation
  // thread on a terminal.
  std::fflush(stdout);
}

void TraceToConsole(const TraceLine& line) {
  std::fputs(line.head.c_str(), stdout);
  if (line.unknown) ConsoleSetColor(ConsoleColor::BrightRed);
  std::fputs(line.instruction.c_str(), stdout);
  if (line.unknown) ConsoleSetColor(ConsoleColor::Grey);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

// The script's words reach a terminal: its control bytes are shown, not obeyed.
void MessageToStderr(MessageIcon, const std::string& title, const std::string& text) {
  const bool ends_line = !text.empty() && text.back() == '\n';
  const std::string shown = printable_text(ends_line ? text.substr(0, text.size() - 1) : text);
  std::fprintf(stderr, "%s: %s\n", printable_text(title).c_str(), shown.c_str());
}

void AttachConsole(Host& host) {
  host.log = LogToConsole;
  host.trace = TraceToConsole;
}

}  // namespace vantor

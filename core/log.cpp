#include "core/log.h"

#include <cstdarg>
#include <cstdio>

#include "platform/console.h"
#include "platform/printable_text.h"

namespace vantor {

namespace {

// Messages are cut to what fits a fixed buffer so that a runaway argument can
// never flood the console.
constexpr int kLogBufferSize = 128;

void log_message(const Host& host, LogLevel level, const char* format, va_list args) {
  char message[kLogBufferSize];
  std::vsnprintf(message, sizeof message, format, args);
  if (host.log) host.log(level, message);
}

platform::ConsoleColor level_color(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return platform::ConsoleColor::BrightGreen;
    case LogLevel::Warning: return platform::ConsoleColor::BrightYellow;
    case LogLevel::Error: break;
  }
  return platform::ConsoleColor::BrightRed;
}

}  // namespace

const char* level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "Info";
    case LogLevel::Warning: return "Warning";
    case LogLevel::Error: break;
  }
  return "Error";
}

void log_to_console(LogLevel level, const char* message) {
  platform::console_set_color(level_color(level));
  std::printf("%s: %s\n", level_name(level), message);
  platform::console_set_color(platform::ConsoleColor::Grey);
  // Warnings and errors used to wait for a key on a console of their own;
  // nothing here ever reads standard input, which would stall the emulation
  // thread on a terminal.
  std::fflush(stdout);
}

void trace_to_console(const TraceLine& line) {
  std::fputs(line.head.c_str(), stdout);
  if (line.unknown) platform::console_set_color(platform::ConsoleColor::BrightRed);
  std::fputs(line.instruction.c_str(), stdout);
  if (line.unknown) platform::console_set_color(platform::ConsoleColor::Grey);
  std::fputs("\n", stdout);
  std::fflush(stdout);
}

// The script's words reach a terminal: its control bytes are shown, not obeyed.
void message_to_stderr(MessageIcon, const std::string& title, const std::string& text) {
  const bool ends_line = !text.empty() && text.back() == '\n';
  const std::string shown = printable_text(ends_line ? text.substr(0, text.size() - 1) : text);
  std::fprintf(stderr, "%s: %s\n", printable_text(title).c_str(), shown.c_str());
}

void log_info(const Host& host, const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_message(host, LogLevel::Info, format, args);
  va_end(args);
}

void log_warning(const Host& host, const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_message(host, LogLevel::Warning, format, args);
  va_end(args);
}

void log_error(const Host& host, const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_message(host, LogLevel::Error, format, args);
  va_end(args);
}

}  // namespace vantor

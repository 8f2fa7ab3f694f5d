#include "core/log.h"

#include <cstdarg>
#include <cstdio>

#include "platform/console.h"

namespace vantor {

namespace {

// Messages are cut to what fits a fixed buffer so that a runaway argument can
// never flood the console.
constexpr int kLogBufferSize = 128;

void log_message(platform::ConsoleColor color, const char* level, const char* format, va_list args) {
  char message[kLogBufferSize];
  std::vsnprintf(message, sizeof message, format, args);
  platform::console_set_color(color);
  std::printf("%s: %s\n", level, message);
  platform::console_set_color(platform::ConsoleColor::Grey);
  // Warnings and errors used to wait for a key on a console of their own;
  // nothing here ever reads standard input, which would stall the emulation
  // thread on a terminal.
  std::fflush(stdout);
}

}  // namespace

void log_info(const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_message(platform::ConsoleColor::BrightGreen, "Info", format, args);
  va_end(args);
}

void log_warning(const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_message(platform::ConsoleColor::BrightYellow, "Warning", format, args);
  va_end(args);
}

void log_error(const char* format, ...) {
  va_list args;
  va_start(args, format);
  log_message(platform::ConsoleColor::BrightRed, "Error", format, args);
  va_end(args);
}

}  // namespace vantor

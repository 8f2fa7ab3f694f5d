#include "core/log.h"

#include <cstdarg>
#include <cstdio>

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

}  // namespace

const char* level_name(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "Info";
    case LogLevel::Warning: return "Warning";
    case LogLevel::Error: break;
  }
  return "Error";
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

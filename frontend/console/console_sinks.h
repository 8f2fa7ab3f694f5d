// The desktop program's console: its diagnostics and traces on standard
// output, coloured by level on a terminal, and the script's boxes on standard
// error when no window can show them.
#pragma once

#include <string>

#include "colorize/script_host.h"
#include "core/host.h"

namespace vantor {

// "Info: message" on standard output, coloured on a terminal.
void LogToConsole(LogLevel level, const char* message);
// The trace line on standard output, its instruction red on a terminal when unknown.
void TraceToConsole(const TraceLine& line);
// "title: text" on standard error: for runs nobody watches.
void MessageToStderr(MessageIcon icon, const std::string& title, const std::string& text);

// Sends the machine's diagnostics and traces to the console.
void AttachConsole(Host& host);

}  // namespace vantor

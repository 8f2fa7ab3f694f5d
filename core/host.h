// What the machine tells whoever runs it: the bytes it sends on the link
// port, its diagnostics and the messages meant for a box on screen. Each
// front end fills these in its own way; they are never part of a save state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace vantor {

enum class LogLevel { Info, Warning, Error };
enum class MessageIcon { Information, Error };

using SerialSink = std::function<void(uint8_t byte)>;
using LogSink = std::function<void(LogLevel level, const char* message)>;
using MessageSink = std::function<void(MessageIcon icon, const std::string& title, const std::string& text)>;

// "Info: message" on standard output, coloured on a terminal.
void log_to_console(LogLevel level, const char* message);
// "title: text" on standard error: for runs nobody watches.
void message_to_stderr(MessageIcon icon, const std::string& title, const std::string& text);

struct Host {
  // Each byte the game sends on the link port (written to SB, then 0x81 to SC).
  SerialSink serial_out;
  LogSink log = log_to_console;
  MessageSink show_message = message_to_stderr;
};

}  // namespace vantor

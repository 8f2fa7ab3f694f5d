// What the machine tells whoever runs it: the bytes it sends on the link
// port, its diagnostics, the messages meant for a box on screen and the
// scenes its colorization script tells apart. Each
// front end fills these in its own way; they are never part of a save state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace vantor {

enum class LogLevel { Info, Warning, Error };
enum class MessageIcon { Information, Error };
// Which section of the colorization script ran for a new scene checksum.
enum class SceneSection { Own, Default, None };
// Its label as the script writes it, "[1f986f2d]", "[default]", or "no
// section"; NUL-terminated in a buffer that needs no allocation.
using SceneSectionText = std::array<char, 16>;

using SerialSink = std::function<void(uint8_t byte)>;
using LogSink = std::function<void(LogLevel level, const char* message)>;
using MessageSink = std::function<void(MessageIcon icon, const std::string& title, const std::string& text)>;
using SceneObserver = std::function<void(uint32_t crc, SceneSection section)>;

// One trace line: the address and bytes, then the instruction's text, which
// a console shows in red when the processor does not know the instruction.
struct TraceLine {
  std::string head;
  std::string instruction;
  bool unknown = false;
  std::string text() const { return head + instruction; }
};
using TraceSink = std::function<void(const TraceLine& line)>;

// An error in a colorization script, where it stands in its file.
struct ScriptError {
  std::string path;
  int line = 0;    // from 1
  int column = 0;  // from 1
  std::string message;
};
using ScriptErrorSink = std::function<void(const ScriptError& error)>;

// "Info", "Warning" or "Error": what a diagnostic line starts with.
const char* level_name(LogLevel level);
// "Info: message" on standard output, coloured on a terminal.
void log_to_console(LogLevel level, const char* message);
// The trace line on standard output, its instruction red on a terminal when unknown.
void trace_to_console(const TraceLine& line);
// "title: text" on standard error: for runs nobody watches.
void message_to_stderr(MessageIcon icon, const std::string& title, const std::string& text);

struct Host {
  // Each byte the game sends on the link port (written to SB, then 0x81 to SC).
  SerialSink serial_out;
  LogSink log = log_to_console;
  TraceSink trace = trace_to_console;
  MessageSink show_message = message_to_stderr;
  // When set, script errors come here instead of to a "Script error" box.
  ScriptErrorSink on_script_error;
  // Each new scene checksum the colorization script finds, and what it ran.
  SceneObserver on_scene;
  // Each time the running script has been read again after a save, once the
  // scene's section has run from it.
  std::function<void()> on_script_reload;
};

}  // namespace vantor

// What the machine tells whoever runs it: the bytes it sends on the link
// port, its diagnostics and the trace of an instruction it does not know.
// Each front end fills these in its own way; a machine nobody attached sinks
// to stays silent. They are never part of a save state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace vantor {

enum class LogLevel { Info, Warning, Error };

using SerialSink = std::function<void(uint8_t byte)>;
using LogSink = std::function<void(LogLevel level, const char* message)>;

// One trace line: the address and bytes, then the instruction's text, which
// a console shows in red when the processor does not know the instruction.
struct TraceLine {
  std::string head;
  std::string instruction;
  bool unknown = false;
  std::string text() const { return head + instruction; }
};
using TraceSink = std::function<void(const TraceLine& line)>;

// What a game did that only the hardware profile runs as the console would;
// the specified profile tells it once per game.
enum class HardwareNeed : uint8_t {
  UnlistedCartridge,    // a cartridge type run as MBC3
  Stop,                 // the STOP instruction
  IllegalOpcode,        // an opcode the console does not know
  LycInVblank,          // the LY=LYC interrupt asked for on lines 145-153
  SerialInternalClock,  // a serial transfer started on the internal clock
};
using HardwareNeedSink = std::function<void(HardwareNeed need)>;

// "Info", "Warning" or "Error": what a diagnostic line starts with.
const char* level_name(LogLevel level);

struct Host {
  // Each byte the game sends on the link port (written to SB, then 0x81 to SC).
  SerialSink serial_out;
  LogSink log;
  TraceSink trace;
  HardwareNeedSink hardware_need;
};

}  // namespace vantor

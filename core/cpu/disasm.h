// Disassembly of one instruction, and the trace line printed for it.
#pragma once

#include <cstdint>

namespace vantor {

struct Machine;

inline constexpr int kDisasmTextSize = 18;

// Writes the instruction's text into text (at least kDisasmTextSize bytes) and
// reports its length in bytes (0 when unrecognised) and its machine cycles.
void disassemble(Machine& machine, uint16_t address, char* text, int& length, int& cycles);

// Hands the address, bytes, text and clock cycles of the instruction to the
// host as one trace line.
void trace_instruction(Machine& machine, uint16_t address);

}  // namespace vantor

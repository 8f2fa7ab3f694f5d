// Save states: ten slots per game, each a file beside the ROM holding the
// processor, the memories, the I/O page and the cartridge's banking state.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/file_io.h"

namespace vantor {

struct Machine;

inline constexpr int kStateSlots = 10;  // slots 0 to 9

enum class StateLoadResult {
  Loaded,   // the machine now continues from the saved moment
  Missing,  // no file for the slot (or no game loaded): nothing changed
  Invalid   // the file is not a state this machine can take: nothing changed
};

struct StateLoadOutcome {
  StateLoadResult result = StateLoadResult::Loaded;
  // Why nothing was loaded, in a few words for a message: "missing", "not a
  // regular file", "not a save state (wrong magic)", "damaged (block 3 runs
  // past the end)"...; empty once loaded.
  std::string cause;

  bool operator==(StateLoadResult other) const { return result == other; }
};

// The slot's file as it is written: beside the ROM (or in the save folder,
// save_folder.h), the ROM's name with ".st<slot>".
std::string state_path(const Machine& machine, int slot);

// The bytes of a state file for the machine as it stands.
std::vector<uint8_t> state_encode(const Machine& machine);

// How many bytes state_encode gives for the machine as it stands.
size_t state_encoded_size(const Machine& machine);
// The most bytes state_encode can give for the loaded game in either
// profile: what a front end that keeps states of one size for the whole game
// reserves, whatever profile a reset chooses.
size_t state_encoded_size_limit(const Machine& machine);

// state_encode into memory the caller keeps, so that a state can be taken
// again and again without allocating. out must hold state_encoded_size bytes;
// returns how many were written.
size_t state_encode_into(const Machine& machine, std::span<uint8_t> out);

// Restores the machine from the bytes of a state file. The whole file is
// checked before anything changes; Loaded or Invalid. Each unit's fields are
// then loaded as saved and what derives from them is worked out again
// (machine_restored): no register write is replayed, and no hook is called
// but the scene check. A console's sound unit, which the machine does not
// hold, takes up the registers through the console's own state_restore
// (system/game_boy.h).
StateLoadOutcome state_restore(Machine& machine, std::span<const uint8_t> file);

// Writes the slot's file, replacing the previous one only once the new one is
// complete. Fails when no game is loaded, the slot is not 0-9 (EINVAL both)
// or the file could not be written (the previous file is then intact).
WriteResult state_save(Machine& machine, int slot);

// Reads the slot's file (from the save folder first, then beside the ROM)
// and restores the machine from it.
StateLoadOutcome state_load(Machine& machine, int slot);

}  // namespace vantor

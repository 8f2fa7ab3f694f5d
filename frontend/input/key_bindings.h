// The keys of the front end (eight Game Boy buttons, six special functions
// and rewind) and the file "config.cfg" (see KeyBindingsPath), which holds
// the first fourteen; the rewind key, added later, is kept with the other
// settings so that config.cfg keeps its format.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

#include "frontend/input/toolkit_keys.h"

namespace vantor {

// Index of each binding: the field order of the file and the control id of
// its button in the key configuration dialog.
enum KeyIndex : int {
  kKeyUp,
  kKeyDown,
  kKeyLeft,
  kKeyRight,
  kKeyA,
  kKeyB,
  kKeyStart,
  kKeySelect,
  kKeyPause,
  kKeySaveState,
  kKeyLoadState,
  kKeyTurbo,
  kKeyIncSlot,
  kKeyDecSlot,
  kConfigFileKeyCount,  // the keys config.cfg holds, in this order
  kKeyRewind = kConfigFileKeyCount,
  kKeyBindingCount,
};

// Codes are the toolkit's key codes (toolkit_keys.h). Any value is accepted;
// one that no key produces leaves its function without a key.
struct KeyBindings {
  int32_t up = 'W';
  int32_t down = 'S';
  int32_t left = 'A';
  int32_t right = 'D';
  int32_t a = 'L';
  int32_t b = 'K';
  int32_t start = wxk::kReturn;
  int32_t select = wxk::kBack;
  int32_t pause = 'P';
  int32_t saveState = wxk::FunctionKey(5);
  int32_t loadState = wxk::FunctionKey(6);
  int32_t turbo = 'T';
  int32_t incSlot = wxk::FunctionKey(8);
  int32_t decSlot = wxk::FunctionKey(7);
  int32_t rewind = 'R';

  int32_t& operator[](int index);
  int32_t operator[](int index) const;
  bool operator==(const KeyBindings&) const = default;
};

inline constexpr char kConfigFileName[] = "config.cfg";

// Where the key bindings are kept: config.cfg in the working directory when
// one is there, as it always was; otherwise config.cfg in the user's folder
// of settings (UserConfigFolder), so that the keys no longer depend on the
// folder Vantor is started from. Only the bare name when neither is known.
std::string KeyBindingsPath(bool working_file_exists, const std::string& user_config_folder);

// KeyBindingsPath for this process's working directory and environment: the
// dialog saves to the file that was read at start-up, or to the user's
// folder when there was none.
std::string KeyBindingsFile();

// Reads the codes config.cfg holds in index order, separated by any whitespace. The first read
// that fails (end of input, not a number, outside 32 bits) stops the reading:
// that entry and every later one keep their values.
void ReadKeyBindings(std::istream& in, KeyBindings& bindings);

// The file's one line: each code it holds in decimal followed by one space,
// then '\n'.
std::string FormatKeyBindings(const KeyBindings& bindings);

// A missing or unreadable file changes nothing; so does anything but a
// regular file. Only its first 64 KiB are read.
void LoadKeyBindings(KeyBindings& bindings, const std::string& path = KeyBindingsFile());

// Replaces the file whole, or leaves the previous one as it was, making its
// folder first when needed; false when it could not be written.
bool SaveKeyBindings(const KeyBindings& bindings, const std::string& path = KeyBindingsFile());

}  // namespace vantor

// The fourteen keys of the front end (eight Game Boy buttons, six special
// functions) and their file "config.cfg".
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <string>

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
  kKeyBindingCount,
};

// Codes are the toolkit's key codes (upper-case letters, 13 Enter, 8
// Backspace, 340 + n for F(n+1)). Any value is accepted; one that no key
// produces leaves its function without a key.
struct KeyBindings {
  int32_t up = 87;         // W
  int32_t down = 83;       // S
  int32_t left = 65;       // A
  int32_t right = 68;      // D
  int32_t a = 76;          // L
  int32_t b = 75;          // K
  int32_t start = 13;      // Enter
  int32_t select = 8;      // Backspace
  int32_t pause = 80;      // P
  int32_t saveState = 344; // F5
  int32_t loadState = 345; // F6
  int32_t turbo = 84;      // T
  int32_t incSlot = 347;   // F8
  int32_t decSlot = 346;   // F7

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

// Reads codes in index order, separated by any whitespace. The first read
// that fails (end of input, not a number, outside 32 bits) stops the reading:
// that entry and every later one keep their values.
void ReadKeyBindings(std::istream& in, KeyBindings& bindings);

// The file's one line: each code in decimal followed by one space, then '\n'.
std::string FormatKeyBindings(const KeyBindings& bindings);

// A missing or unreadable file changes nothing; so does anything but a
// regular file. Only its first 64 KiB are read.
void LoadKeyBindings(KeyBindings& bindings, const std::string& path = KeyBindingsFile());

// Replaces the file whole, or leaves the previous one as it was, making its
// folder first when needed; false when it could not be written.
bool SaveKeyBindings(const KeyBindings& bindings, const std::string& path = KeyBindingsFile());

}  // namespace vantor

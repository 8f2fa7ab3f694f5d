// The keys of the front end (eight Game Boy buttons, six special functions
// and rewind) and the file "config.cfg" in the working directory, which holds
// the first fourteen; the rewind key, added later, is kept with the other
// settings so that config.cfg keeps its format.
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
  kConfigFileKeyCount,  // the keys config.cfg holds, in this order
  kKeyRewind = kConfigFileKeyCount,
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
  int32_t rewind = 82;     // R

  int32_t& operator[](int index);
  int32_t operator[](int index) const;
  bool operator==(const KeyBindings&) const = default;
};

inline constexpr char kConfigFileName[] = "config.cfg";

// Reads the codes config.cfg holds in index order, separated by any whitespace. The first read
// that fails (end of input, not a number, outside 32 bits) stops the reading:
// that entry and every later one keep their values.
void ReadKeyBindings(std::istream& in, KeyBindings& bindings);

// The file's one line: each code it holds in decimal followed by one space,
// then '\n'.
std::string FormatKeyBindings(const KeyBindings& bindings);

// A missing or unreadable file changes nothing; so does anything but a
// regular file. Only its first 64 KiB are read.
void LoadKeyBindings(KeyBindings& bindings, const std::string& path = kConfigFileName);

// Replaces the file whole, or leaves the previous one as it was; false when
// it could not be written.
bool SaveKeyBindings(const KeyBindings& bindings, const std::string& path = kConfigFileName);

}  // namespace vantor

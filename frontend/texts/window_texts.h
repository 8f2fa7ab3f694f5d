// Texts of the main window that say where the player stands: the title with
// the game's file name and the pause, the save-state slot in the status bar,
// the slots of the Emulation menu with the time each was saved, and what
// became of the saves. Status texts are French, as the others.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "core/profile.h"
#include "platform/file_io.h"

namespace vantor {

// "Vantor" without a game; "Vantor - game.gb" with one, and " (Pause)" after
// it while the game is held (the title is also what the task bar shows).
std::string WindowTitle(const std::string& rom_path, bool paused);

// "Slot 3": the status bar's field for the current slot.
std::string SlotFieldText(int slot);

// The status bar's field for the rules the running game runs by:
// "Hardware-exact" or "Specified"; empty without a game.
std::string ProfileFieldText(bool game_running, EmulationProfile profile);

// A slot of the Emulation menu: "Slot &3  (empty)" or, when its file exists,
// "Slot &3  2026-12-15 18:52" with the time of its last save, local time.
std::string SlotMenuLabel(int slot, std::optional<std::time_t> saved_at);

// When the file at path was last written; nothing when there is none.
std::optional<std::time_t> FileSavedAt(const std::string& path);

// While another program runs the same game and the user has not allowed
// this one to write its saves too.
inline constexpr char kSavesOffStatus[] = "Sauvegardes desactivees : jeu ouvert ailleurs";

// After a state save and the battery write that goes with it: saved, or
// why not (the state's failure first, as the slot is what the player asked for).
std::string StateSaveStatus(const WriteResult& state, const WriteResult& battery);

// The autosave failing with its reason, or working again.
std::string AutosaveStatus(const WriteResult& outcome);

}  // namespace vantor

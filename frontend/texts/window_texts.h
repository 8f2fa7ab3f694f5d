// Texts of the main window that say where the player stands: the title with
// the game's file name and the pause, the save-state slot in the status bar,
// the slots of the Emulation menu with the time each was saved, and what
// became of the saves. Status texts are French, as the others; a save's
// failure stays up until the next try says otherwise.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "core/profile.h"
#include "frontend/texts/status_messages.h"
#include "platform/file_io.h"

namespace vantor {

// "Vantor" without a game; "Vantor - game.gb" with one, and " (Pause)" after
// it while the game is held (the title is also what the task bar shows).
std::string WindowTitle(const std::string& rom_path, bool paused);

// What holds or drives the game, for the status bar's run-state mark:
// rewinding stands before the pause (a paused game rewinds too), and the
// pause before turbo (which a paused game cannot use).
enum class RunState { Playing, Paused, Rewinding, FastForward };
RunState CurrentRunState(bool rewinding, bool paused, bool turbo);
// "Pause", "Rewind", "Turbo"; empty while the game simply plays.
std::string RunStateMark(RunState state);

// "S3": the status bar's compact mark of the current slot.
std::string SlotFieldText(int slot);

// The status bar's mark of the rules the running game runs by: "HW" for the
// hardware-exact ones; none for the default rules, or without a game.
std::string ProfileFieldText(bool game_running, EmulationProfile profile);

// A slot of the Emulation menu: "Slot &3  (empty)" or, when its file exists,
// "Slot &3  2026-12-15 18:52" with the time of its last save, local time.
std::string SlotMenuLabel(int slot, std::optional<std::time_t> saved_at);

// When the file at path was last written; nothing when there is none.
std::optional<std::time_t> FileSavedAt(const std::string& path);

// While another program runs the same game and the user has not allowed
// this one to write its saves too.
std::string SavesOffStatus();

// After a state save and the battery write that goes with it: saved, or
// why not (the state's failure first, as the slot is what the player asked for).
StatusMessage StateSaveStatus(const WriteResult& state, const WriteResult& battery);

// The autosave failing with its reason, or working again.
StatusMessage AutosaveStatus(const WriteResult& outcome);

}  // namespace vantor

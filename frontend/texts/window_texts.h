// Texts of the main window that say where the player stands: the title with
// the game's file name and the pause, the save-state slot in the status bar,
// the slots of the Emulation menu with the time each was saved, and what
// became of the saves: a state saved with F5, the battery file kept while
// the game plays and before it ends, and the files beside it. Status texts
// are French, as the others; a save's failure stays up until the next try
// says otherwise.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "core/profile.h"
#include "frontend/files/battery_keeper.h"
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
// why not (the state's failure first, as the slot is what the player asked
// for). No battery result: the game is writing its save, and the battery
// file follows once it has finished.
StatusMessage StateSaveStatus(const WriteResult& state, const std::optional<WriteResult>& battery);

// What the status bar says of a report of the battery keeper: the autosave
// failing with its reason or working again, a save written while the game
// was still writing it, a backup not kept, saves on again.
StatusMessage BatteryStatus(const BatteryReport& report);

// A game about to end (replaced, reset) had its battery file written while it
// was still writing its save, having never paused for long enough.
StatusMessage WrittenMidSaveStatus();

// Where the game's files go when that is not beside its ROM, whose folder
// takes no new files, for the message of its first save: "Saves of this game
// go to FOLDER: its ROM's folder is read-only"; "" when written_path sits
// beside the ROM.
std::string SaveFolderNote(const std::string& written_path, const std::string& rom_path);

// What was to happen when the running game's battery file had to be written
// first, so that a failure says what did not happen.
enum class GameChange { Open, Reload, Record, Reset, Quit };

// The box when that battery file could not be written: the file, the
// system's reason, and what became of the change.
std::string BatteryKeptText(const std::string& battery_file, const WriteResult& failure, GameChange change);

// Record Input starts the game again from its ROM, its battery file written
// first: why it could not.
StatusMessage RecordingBatteryKeptStatus();
StatusMessage RecordingRomMissingStatus(const std::string& problem);

// The status bar when the game opened is kept out of Open Recent because
// the list's file could not be written.
StatusMessage RecentNotKeptStatus(const std::string& recent_file, const WriteResult& failure);

// What was wrong with the battery file of the game just opened (too large to
// be one, a clock that starts again from zero), for the status bar.
StatusMessage BatteryLoadStatus(const std::string& problem);

// On standard error as the program ends: the battery file was written while
// the game was still writing its save.
std::string WrittenMidSaveAtExitText(const std::string& battery_file);

}  // namespace vantor

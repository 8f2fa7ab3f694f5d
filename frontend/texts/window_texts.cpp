#include "frontend/texts/window_texts.h"

#include <sys/stat.h>

#include <array>

#include "persist/save_moment.h"
#include "platform/file_io.h"
#include "platform/printable_text.h"

namespace vantor {

std::string WindowTitle(const std::string& rom_path, bool paused) {
  if (rom_path.empty()) return "Vantor";
  return "Vantor - " + file_name_of(rom_path) + (paused ? " (Pause)" : "");
}

std::string SlotFieldText(int slot) { return "Slot " + std::to_string(slot); }

std::string ProfileFieldText(bool game_running, EmulationProfile profile) {
  if (!game_running) return "";
  return profile == EmulationProfile::kHardware ? "Hardware-exact" : "Specified";
}

std::string SlotMenuLabel(int slot, std::optional<std::time_t> saved_at) {
  const std::string label = "Slot &" + std::to_string(slot) + "  ";
  if (!saved_at) return label + "(empty)";
  std::tm local{};
  localtime_r(&*saved_at, &local);
  std::array<char, 32> when{};
  std::strftime(when.data(), when.size(), "%Y-%m-%d %H:%M", &local);
  return label + when.data();
}

// Only a regular file can be a state: a folder or a pipe in its place counts
// as no state at all.
std::optional<std::time_t> FileSavedAt(const std::string& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
  return info.st_mtime;
}

namespace {

// What the player is told became of the change the battery file stood in
// the way of.
const char* ChangeOutcome(GameChange change) {
  switch (change) {
    case GameChange::Open: return "The running game goes on; the other one was not loaded.";
    case GameChange::Reload: return "The game goes on; it was not reloaded.";
    case GameChange::Record: return "The game goes on; the recording did not start.";
    case GameChange::Reset: return "The game goes on; it was not reset.";
    case GameChange::Quit: break;
  }
  return "The game's progress since its last save would be lost.";
}

}  // namespace

std::string StateSaveStatus(const WriteResult& state, const std::optional<WriteResult>& battery) {
  if (!state) return "Sauvegarde impossible : " + state.reason();
  if (!battery) return "Etat sauvegarde ; le fichier .sav suivra quand le jeu aura fini d'ecrire sa sauvegarde";
  if (!*battery) return "Sauvegarde impossible : " + battery->reason();
  return "Etat sauvegarde";
}

std::string BatteryStatus(const BatteryReport& report) {
  switch (report.kind) {
    case BatteryReport::Kind::Failing: return "Sauvegarde automatique impossible : " + report.outcome.reason();
    case BatteryReport::Kind::Working: return "Sauvegarde automatique retablie";
    case BatteryReport::Kind::WrittenMidSave:
      return "Sauvegarde automatique ecrite pendant que le jeu ecrivait (aucune pause en " +
             std::to_string(SaveMoment::kLongestWaitSeconds) + " s)";
    case BatteryReport::Kind::BackupSkipped: return "Pas de copie de secours : " + printable_text(report.detail);
    case BatteryReport::Kind::SavesOn: return "Sauvegardes reactivees : le jeu n'est plus ouvert ailleurs";
  }
  return "";
}

std::string BatteryKeptText(const std::string& battery_file, const WriteResult& failure, GameChange change) {
  return "Could not write the battery file " + printable_text(battery_file) + ": " + failure.reason() + ".\n\n" +
         ChangeOutcome(change);
}

std::string RecentNotKeptStatus(const std::string& recent_file, const WriteResult& failure) {
  return "Jeux recents non enregistres : " + printable_text(recent_file) + " : " + failure.reason();
}

std::string RecordingRomMissingStatus(const std::string& problem) {
  return "Enregistrement impossible : the ROM could not be loaded again (" + printable_text(problem) + ")";
}

std::string LoadWarningStatus(const std::string& problem) { return "Attention : " + printable_text(problem); }

std::string WrittenMidSaveAtExitText(const std::string& battery_file) {
  return printable_text(battery_file) +
         " was written while the game was still writing its save: it had not paused for " +
         std::to_string(SaveMoment::kLongestWaitSeconds) + " s";
}

}  // namespace vantor

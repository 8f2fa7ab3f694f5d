#include "frontend/texts/window_texts.h"

#include <sys/stat.h>

#include <array>

#include "frontend/texts/translation.h"
#include "persist/save_moment.h"
#include "platform/file_io.h"
#include "platform/printable_text.h"

namespace vantor {

std::string WindowTitle(const std::string& rom_path, bool paused) {
  if (rom_path.empty()) return "Vantor";
  return "Vantor - " + file_name_of(rom_path) + (paused ? " " + Tr("(Pause)") : "");
}

RunState CurrentRunState(bool rewinding, bool paused, bool turbo) {
  if (rewinding) return RunState::Rewinding;
  if (paused) return RunState::Paused;
  return turbo ? RunState::FastForward : RunState::Playing;
}

std::string RunStateMark(RunState state) {
  switch (state) {
    case RunState::Paused: return Tr("Pause");
    case RunState::Rewinding: return Tr("Rewind");
    case RunState::FastForward: return Tr("Turbo");
    case RunState::Playing: break;
  }
  return "";
}

// TRANSLATORS: the status bar's compact mark of the save-state slot, "S3".
std::string SlotFieldText(int slot) { return FormatText(Tr("S%s"), {std::to_string(slot)}); }

std::string ProfileFieldText(bool game_running, EmulationProfile profile) {
  // TRANSLATORS: the status bar's compact mark of the hardware-exact rules.
  return game_running && profile == EmulationProfile::kHardware ? Tr("HW") : "";
}

std::string SlotMenuLabel(int slot, std::optional<std::time_t> saved_at) {
  const std::string label = FormatText(Tr("Slot &%s"), {std::to_string(slot)}) + "  ";
  if (!saved_at) return label + Tr("(empty)");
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

std::string SavesOffStatus() { return Tr("Sauvegardes desactivees : jeu ouvert ailleurs"); }

namespace {

// What the player is told became of the change the battery file stood in
// the way of.
std::string ChangeOutcome(GameChange change) {
  switch (change) {
    case GameChange::Open: return Tr("The running game goes on; the other one was not loaded.");
    case GameChange::Reload: return Tr("The game goes on; it was not reloaded.");
    case GameChange::Record: return Tr("The game goes on; the recording did not start.");
    case GameChange::Reset: return Tr("The game goes on; it was not reset.");
    case GameChange::Quit: break;
  }
  return Tr("The game's progress since its last save would be lost.");
}

}  // namespace

StatusMessage StateSaveStatus(const WriteResult& state, const std::optional<WriteResult>& battery) {
  constexpr StatusTopic kTopic = StatusTopic::State;
  const WriteResult failed = !state ? state : battery.value_or(WriteResult{});
  if (!failed) return {FormatText(Tr("Sauvegarde impossible : %s"), {failed.reason()}), kTopic, StatusKind::Lasting};
  if (!battery) {
    return {Tr("Etat sauvegarde ; le fichier .sav suivra quand le jeu aura fini d'ecrire sa sauvegarde"), kTopic};
  }
  return {Tr("Etat sauvegarde"), kTopic};
}

namespace {

std::string SaveFolderText(const std::string& written_path) {
  return FormatText(Tr("Saves of this game go to %s: its ROM's folder is read-only"),
                    {printable_text(directory_of(written_path))});
}

}  // namespace

std::string SaveFolderNote(const std::string& written_path, const std::string& rom_path) {
  if (written_path.empty() || directory_of(written_path) == directory_of(rom_path)) return "";
  return SaveFolderText(written_path);
}

StatusMessage BatteryStatus(const BatteryReport& report) {
  constexpr StatusTopic kTopic = StatusTopic::Battery;
  switch (report.kind) {
    case BatteryReport::Kind::Failing:
      return {FormatText(Tr("Sauvegarde automatique impossible : %s"), {report.outcome.reason()}), kTopic,
              StatusKind::Lasting};
    case BatteryReport::Kind::Working: break;
    case BatteryReport::Kind::WrittenMidSave:
      return {FormatText(Tr("Sauvegarde automatique ecrite pendant que le jeu ecrivait (aucune pause en %s s)"),
                         {std::to_string(SaveMoment::kLongestWaitSeconds)}),
              kTopic};
    case BatteryReport::Kind::BackupSkipped:
      return {FormatText(Tr("Pas de copie de secours : %s"), {printable_text(report.detail)}), kTopic,
              StatusKind::Lasting};
    case BatteryReport::Kind::SavesOn:
      return {Tr("Sauvegardes reactivees : le jeu n'est plus ouvert ailleurs"), StatusTopic::Game};
    case BatteryReport::Kind::InSaveFolder: return {SaveFolderText(report.detail), kTopic};
  }
  return {Tr("Sauvegarde automatique retablie"), kTopic};
}

StatusMessage WrittenMidSaveStatus() {
  return {Tr("Fichier .sav ecrit pendant que le jeu ecrivait sa sauvegarde (il n'a pas marque de pause)"),
          StatusTopic::Battery};
}

std::string BatteryKeptText(const std::string& battery_file, const WriteResult& failure, GameChange change) {
  return FormatText(Tr("Could not write the battery file %s: %s."), {printable_text(battery_file), failure.reason()}) +
         "\n\n" + ChangeOutcome(change);
}

StatusMessage RecordingBatteryKeptStatus() {
  return {Tr("Enregistrement impossible : the battery file could not be written, the game goes on"),
          StatusTopic::Recording, StatusKind::Lasting};
}

StatusMessage RecordingRomMissingStatus(const std::string& problem) {
  return {
      FormatText(Tr("Enregistrement impossible : the ROM could not be loaded again (%s)"), {printable_text(problem)}),
      StatusTopic::Recording, StatusKind::Lasting};
}

StatusMessage RecentNotKeptStatus(const std::string& recent_file, const WriteResult& failure) {
  return {FormatText(Tr("Jeux recents non enregistres : %s : %s"), {printable_text(recent_file), failure.reason()}),
          StatusTopic::Settings, StatusKind::Lasting};
}

StatusMessage BatteryLoadStatus(const std::string& problem) {
  return {FormatText(Tr("Attention : %s"), {printable_text(problem)}), StatusTopic::Battery, StatusKind::Lasting};
}

std::string WrittenMidSaveAtExitText(const std::string& battery_file) {
  return printable_text(battery_file) +
         " was written while the game was still writing its save: it had not paused for " +
         std::to_string(SaveMoment::kLongestWaitSeconds) + " s";
}

}  // namespace vantor

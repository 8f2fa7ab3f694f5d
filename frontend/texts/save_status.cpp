#include "frontend/texts/save_status.h"

#include "persist/save_moment.h"
#include "platform/printable_text.h"

namespace vantor {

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

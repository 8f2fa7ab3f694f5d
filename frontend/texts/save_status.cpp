#include "frontend/texts/save_status.h"

#include "frontend/texts/translation.h"

namespace vantor {

std::string SavesOffStatus() { return Tr("Sauvegardes desactivees : jeu ouvert ailleurs"); }

StatusMessage StateSaveStatus(const WriteResult& state, const WriteResult& battery) {
  constexpr StatusTopic kTopic = StatusTopic::State;
  const WriteResult& failed = !state ? state : battery;
  if (!failed) return {FormatText(Tr("Sauvegarde impossible : %s"), {failed.reason()}), kTopic, StatusKind::Lasting};
  return {Tr("Etat sauvegarde"), kTopic};
}

StatusMessage AutosaveStatus(const WriteResult& outcome) {
  constexpr StatusTopic kTopic = StatusTopic::Battery;
  if (!outcome) {
    return {FormatText(Tr("Sauvegarde automatique impossible : %s"), {outcome.reason()}), kTopic, StatusKind::Lasting};
  }
  return {Tr("Sauvegarde automatique retablie"), kTopic};
}

}  // namespace vantor

#include "frontend/texts/save_status.h"

namespace vantor {

StatusMessage StateSaveStatus(const WriteResult& state, const WriteResult& battery) {
  constexpr StatusTopic kTopic = StatusTopic::State;
  if (!state) return {"Sauvegarde impossible : " + state.reason(), kTopic, StatusKind::Lasting};
  if (!battery) return {"Sauvegarde impossible : " + battery.reason(), kTopic, StatusKind::Lasting};
  return {"Etat sauvegarde", kTopic};
}

StatusMessage AutosaveStatus(const WriteResult& outcome) {
  constexpr StatusTopic kTopic = StatusTopic::Battery;
  if (!outcome) return {"Sauvegarde automatique impossible : " + outcome.reason(), kTopic, StatusKind::Lasting};
  return {"Sauvegarde automatique retablie", kTopic};
}

}  // namespace vantor

#include "frontend/texts/save_status.h"

namespace vantor {

std::string StateSaveStatus(const WriteResult& state, const WriteResult& battery) {
  if (!state) return "Sauvegarde impossible : " + state.reason();
  if (!battery) return "Sauvegarde impossible : " + battery.reason();
  return "Etat sauvegarde";
}

std::string AutosaveStatus(const WriteResult& outcome) {
  if (!outcome) return "Sauvegarde automatique impossible : " + outcome.reason();
  return "Sauvegarde automatique retablie";
}

}  // namespace vantor

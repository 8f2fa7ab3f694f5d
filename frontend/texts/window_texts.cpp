#include "frontend/texts/window_texts.h"

#include <sys/stat.h>

#include <array>

#include "frontend/texts/translation.h"
#include "platform/file_io.h"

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

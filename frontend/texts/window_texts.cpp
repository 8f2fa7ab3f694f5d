#include "frontend/texts/window_texts.h"

#include <sys/stat.h>

#include <array>

#include "platform/file_io.h"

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

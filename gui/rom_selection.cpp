// The Open ROM command and the loading of a game in place of the running one.
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "core/frame.h"
#include "core/machine.h"
#include "gui/refresh_manager.h"
#include "persist/battery.h"

namespace vantor {

void RefreshManager::SelectRom() {
  std::lock_guard lock(m_frameLock);
  wxFileDialog dialog(m_window, "Please choose the game to load", "", "", "*.gb", wxFD_OPEN);
  if (dialog.ShowModal() == wxID_OK) ReplaceGame(std::string(dialog.GetPath().fn_str()));
}

bool RefreshManager::OpenRom(const std::string& path) {
  std::lock_guard lock(m_frameLock);
  return ReplaceGame(path);
}

void RefreshManager::SaveBattery() {
  std::lock_guard lock(m_frameLock);
  SaveBatteryLocked();
}

// The cartridge RAM lives only in the machine until it is written: a game
// replaced or left without this loses its in-game saves.
void RefreshManager::SaveBatteryLocked() {
  if (battery_save(*m_machine)) return;
  wxMessageBox("Could not write the battery file of the running game: its saved progress is lost.", "Error",
               wxOK | wxCENTRE, m_window);
}

bool RefreshManager::ReplaceGame(const std::string& path) {
  SaveBatteryLocked();
  if (!load_rom(*m_machine, path)) {
    wxMessageBox("Could not find ROM file.", "Error", wxOK | wxCENTRE, m_window);
    return false;
  }
  m_running = true;
  m_gates.OpenRunGate();
  return true;
}

}  // namespace vantor

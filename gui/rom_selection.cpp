// The Open ROM command and the loading of a game in place of the running one.
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "gui/main_window.h"
#include "persist/battery.h"

namespace vantor {

namespace {

constexpr char kBatteryLost[] = "Could not write the battery file of the running game: its saved progress is lost.";

}  // namespace

// The file dialog and the load both run under the emulation lock, so that
// neither overlaps a frame.
void MainWindow::SelectRom() {
  m_refresh->WithGame([this](GameBoy& game_boy) {
    wxFileDialog dialog(this, "Please choose the game to load", "", "", "*.gb", wxFD_OPEN);
    if (dialog.ShowModal() == wxID_OK) ReplaceGame(game_boy, std::string(dialog.GetPath().fn_str()));
  });
}

void MainWindow::OpenRom(const wxString& path) {
  m_refresh->WithGame([this, &path](GameBoy& game_boy) { ReplaceGame(game_boy, std::string(path.fn_str())); });
}

void MainWindow::SaveBattery() {
  const bool saved =
      m_refresh->WithGame([](GameBoy& game_boy) { return static_cast<bool>(battery_save(game_boy.machine)); });
  if (!saved) wxMessageBox(kBatteryLost, "Error", wxOK | wxCENTRE, this);
}

void MainWindow::ReplaceGame(GameBoy& game_boy, const std::string& path) {
  const RefreshManager::Replacement replacement = m_refresh->ReplaceGameLocked(game_boy, path);
  if (!replacement.battery) wxMessageBox(kBatteryLost, "Error", wxOK | wxCENTRE, this);
  if (!replacement.loaded) wxMessageBox("Could not find ROM file.", "Error", wxOK | wxCENTRE, this);
}

}  // namespace vantor

// The Open ROM command and the loading of a game in place of the running one.
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "gui/file_name_text.h"
#include "gui/main_window.h"
#include "persist/battery.h"

namespace vantor {

namespace {

constexpr char kRomNotFound[] = "Could not find ROM file.";
constexpr char kBatteryLost[] = "Could not write the battery file of the running game: its saved progress is lost.";

}  // namespace

// The file dialog and the load both run under the emulation lock, so that
// neither overlaps a frame.
void MainWindow::SelectRom() {
  ReleaseInputs();
  m_refresh->WithGame([this](GameBoy& game_boy) {
    wxFileDialog dialog(this, "Please choose the game to load", "", "", "*.gb", wxFD_OPEN);
    if (dialog.ShowModal() == wxID_OK && !ReplaceGame(game_boy, std::string(dialog.GetPath().fn_str()))) {
      wxMessageBox(kRomNotFound, "Error", wxOK | wxCENTRE, this);
    }
  });
}

void MainWindow::OpenRom(const std::string& path) {
  if (!m_refresh->WithGame([this, &path](GameBoy& game_boy) { return ReplaceGame(game_boy, path); })) {
    wxMessageBox(kRomNotFound, "Error", wxOK | wxCENTRE, this);
  }
}

// A game that is gone (moved, deleted, on a disk no longer there) would stay
// in the list for ever: it is taken off, and the box says which one it was.
void MainWindow::OpenRecent(size_t index) {
  const std::string path = m_recent.Games().at(index);
  if (m_refresh->WithGame([this, &path](GameBoy& game_boy) { return ReplaceGame(game_boy, path); })) return;
  m_recent.Remove(path);
  CallAfter([this] { UpdateRecentMenu(); });
  wxMessageBox(wxString::Format("Could not find ROM file %s.\nIt is taken off the recent games.", FileNameText(path)),
               "Error", wxOK | wxCENTRE, this);
}

void MainWindow::SaveBattery() {
  const bool saved = m_refresh->WithGame([](GameBoy& game_boy) { return battery_save(game_boy.machine); });
  if (!saved) wxMessageBox(kBatteryLost, "Error", wxOK | wxCENTRE, this);
}

bool MainWindow::ReplaceGame(GameBoy& game_boy, const std::string& path) {
  const RefreshManager::Replacement replacement = m_refresh->ReplaceGameLocked(game_boy, path);
  if (!replacement.battery_saved) wxMessageBox(kBatteryLost, "Error", wxOK | wxCENTRE, this);
  if (!replacement.loaded) return false;
  // The last message was about the game replaced.
  SetStatusText("");
  m_recent.Add(path);
  // Later: this may run from one of the recent menu's own items.
  CallAfter([this] { UpdateRecentMenu(); });
  return true;
}

}  // namespace vantor

// The Open ROM command, the loading of a game in place of the running one,
// and the battery file kept as the program ends.
#include <wx/filedlg.h>
#include <wx/msgdlg.h>

#include "gui/file_name_text.h"
#include "frontend/exit_save.h"
#include "gui/main_window.h"
#include "persist/battery.h"

namespace vantor {

namespace {

constexpr char kRomNotFound[] = "Could not find ROM file.";

wxString battery_failure(const GameBoy& game_boy, const WriteResult& failure) {
  return wxString::Format("Could not write the battery file %s: %s.",
                          wxString::FromUTF8(rom_path_with_suffix(game_boy.machine, ".sav")),
                          wxString::FromUTF8(failure.reason()));
}

}  // namespace

// The file dialog and the load both run under the emulation lock, so that
// neither overlaps a frame. A script's box holding the emulation thread
// keeps the console from the dialog: the status bar says so.
void MainWindow::SelectRom() {
  ReleaseInputs();
  const std::optional<bool> reached = m_refresh->TryWithGame(kKeyWait, [this](GameBoy& game_boy) {
    wxFileDialog dialog(this, "Please choose the game to load", "", "", "*.gb", wxFD_OPEN);
    if (dialog.ShowModal() == wxID_OK &&
        ReplaceGame(game_boy, std::string(dialog.GetPath().fn_str())) == Replaced::RomMissing) {
      wxMessageBox(kRomNotFound, "Error", wxOK | wxCENTRE, this);
    }
    return true;
  });
  if (!reached) ShowBusy();
}

void MainWindow::OpenRom(const std::string& path) {
  if (m_refresh->WithGame([this, &path](GameBoy& game_boy) { return ReplaceGame(game_boy, path); }) ==
      Replaced::RomMissing) {
    wxMessageBox(kRomNotFound, "Error", wxOK | wxCENTRE, this);
  }
}

// A game that is gone (moved, deleted, on a disk no longer there) would stay
// in the list for ever: it is taken off, and the box says which one it was.
void MainWindow::OpenRecent(size_t index) {
  const std::string path = m_recent.Games().at(index);
  if (m_refresh->WithGame([this, &path](GameBoy& game_boy) { return ReplaceGame(game_boy, path); }) !=
      Replaced::RomMissing) {
    return;
  }
  m_recent.Remove(path);
  CallAfter([this] { UpdateRecentMenu(); });
  wxMessageBox(wxString::Format("Could not find ROM file %s.\nIt is taken off the recent games.", FileNameText(path)),
               "Error", wxOK | wxCENTRE, this);
}

bool MainWindow::SaveBatteryBeforeExit(bool may_ask) {
  const auto save = [this] { return m_refresh->WithGame([this](GameBoy&) { return m_refresh->SaveBatteryLocked(); }); };
  const auto ask = [this, may_ask](const WriteResult& failure) {
    const wxString reason =
        m_refresh->WithGame([&failure](GameBoy& game_boy) { return battery_failure(game_boy, failure); });
    if (!may_ask) {
      message_to_stderr(MessageIcon::Error, "Error", std::string(reason.utf8_str()));
      return SaveFailureChoice::QuitWithoutSaving;
    }
    wxMessageDialog dialog(this, reason + "\n\nThe game's progress since its last save would be lost.", "Error",
                           wxYES_NO | wxCANCEL | wxICON_ERROR);
    dialog.SetYesNoCancelLabels("&Retry", "&Quit without saving", "&Cancel");
    switch (dialog.ShowModal()) {
      case wxID_YES:
        return SaveFailureChoice::Retry;
      case wxID_NO:
        return SaveFailureChoice::QuitWithoutSaving;
      default:
        return SaveFailureChoice::Cancel;
    }
  };
  return SaveBeforeExit(save, ask);
}

MainWindow::Replaced MainWindow::ReplaceGame(GameBoy& game_boy, const std::string& path) {
  const RefreshManager::Replacement replacement = m_refresh->ReplaceGameLocked(game_boy, path);
  if (!replacement.battery) {
    wxMessageBox(battery_failure(game_boy, replacement.battery) + "\n\nThe running game goes on; the other one was not loaded.",
                 "Error", wxOK | wxCENTRE, this);
    return Replaced::BatteryKept;
  }
  if (!replacement.loaded) return Replaced::RomMissing;
  // The last message was about the game replaced.
  SetStatusText("");
  m_recent.Add(path);
  // Later: this may run from one of the recent menu's own items.
  CallAfter([this] { UpdateRecentMenu(); });
  return Replaced::Loaded;
}

}  // namespace vantor

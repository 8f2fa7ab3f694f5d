// The Open ROM command, the loading of a game in place of the running one,
// and the battery file kept as the program ends.
#include <wx/filedlg.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "frontend/console/console_sinks.h"
#include "frontend/files/battery_keeper.h"
#include "frontend/texts/window_texts.h"
#include "gui/file_name_text.h"
#include "gui/main_window.h"
#include "gui/rom_wildcard.h"
#include "platform/file_io.h"
#include "platform/printable_text.h"

namespace vantor {

namespace {

wxString RomNotFound() { return _("Could not find ROM file."); }

// A file that is not there gets the usual words, and which file it was; one
// that is there but is no cartridge, or cannot be read, gets its reason.
wxString LoadFailure(const std::string& path, const std::string& problem) {
  if (problem == std::strerror(ENOENT)) return RomNotFound() + "\n" + FileNameText(path);
  return wxString::Format(_("Could not load ROM file %s: %s."), FileNameText(path), wxString::FromUTF8(problem));
}

wxString BatteryFailure(const std::string& battery_file, const WriteResult& failure, GameChange change) {
  return wxString::FromUTF8(BatteryKeptText(battery_file, failure, change));
}

}  // namespace

// The game stands still while the file dialog is open, as it does for the
// other dialogs, but the emulation lock is taken only for the load: a dialog
// the user leaves open holds no lock, and a script's box still open on the
// emulation thread can be closed meanwhile.
void MainWindow::SelectRom() {
  ReleaseInputs();
  const PauseHold hold(*m_refresh);
  wxFileDialog dialog(this, _("Please choose the game to load"), "", "", RomFileWildcard(), wxFD_OPEN);
  if (dialog.ShowModal() == wxID_OK) OpenRom(std::string(dialog.GetPath().fn_str()));
}

void MainWindow::OpenRom(const std::string& path, GameChange change) {
  std::string problem;
  const std::optional<Replaced> replaced = ReachGame(
      [this, &path, &problem, change](Console& console) { return ReplaceGame(console, path, problem, change); });
  if (replaced == Replaced::RomMissing) wxMessageBox(LoadFailure(path, problem), _("Error"), wxOK | wxCENTRE, this);
}

// A game that is gone (moved, deleted, on a disk no longer there) would stay
// in the list for ever: it is taken off, and the box says which one it was.
void MainWindow::OpenRecent(size_t index) {
  const std::string path = m_recent.Games().at(index);
  std::string problem;
  const std::optional<Replaced> replaced = ReachGame(
      [this, &path, &problem](Console& console) { return ReplaceGame(console, path, problem, GameChange::Open); });
  if (replaced != Replaced::RomMissing) return;
  if (const WriteResult kept = m_recent.Remove(path); !kept) ShowStatus(RecentNotKeptStatus(m_recent.File(), kept));
  CallAfter([this] { UpdateRecentMenu(); });
  wxMessageBox(RomNotFound() + "\n" + FileNameText(path) + "\n" + _("It is taken off the recent games."), _("Error"),
               wxOK | wxCENTRE, this);
}

bool MainWindow::SaveBatteryBeforeExit(bool may_ask) {
  // At exit the boxes are gone, so the console may be waited for.
  std::string battery_file;
  const auto save = [this, &battery_file]() -> WriteResult {
    const SpotSave saved = m_refresh->WithGame([this, &battery_file](Console& console) {
      battery_file = console.battery_path();
      return m_refresh->SaveBatteryLocked();
    });
    if (saved.result && saved.midSave) {
      MessageToStderr(MessageIcon::Information, "Warning", WrittenMidSaveAtExitText(battery_file));
    }
    return saved.result;
  };
  const auto ask = [this, may_ask, &battery_file](const WriteResult& failure) {
    const wxString reason = BatteryFailure(battery_file, failure, GameChange::Quit);
    if (!may_ask) {
      MessageToStderr(MessageIcon::Error, "Error", std::string(reason.utf8_str()));
      return SaveFailureChoice::QuitWithoutSaving;
    }
    wxMessageDialog dialog(this, reason, _("Error"), wxYES_NO | wxCANCEL | wxICON_ERROR);
    dialog.SetYesNoCancelLabels(_("&Retry"), _("&Quit without saving"), _("&Cancel"));
    switch (dialog.ShowModal()) {
      case wxID_YES: return SaveFailureChoice::Retry;
      case wxID_NO: return SaveFailureChoice::QuitWithoutSaving;
      default: return SaveFailureChoice::Cancel;
    }
  };
  return SaveBeforeExit(save, ask);
}

// Two programs writing the same battery file and slots would each undo the
// other's progress without a word: this one writes nothing unless told to.
void MainWindow::AskToShareSaves(const std::string& path) {
  wxMessageDialog dialog(this,
                         wxString::Format(_("%s is already running in another Vantor window or program.\n\n"
                                            "If both write its battery file and save states, each overwrites the "
                                            "other's progress. This window writes none of them unless you allow it."),
                                          FileNameText(file_name_of(path))),
                         _("Game already open"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
  dialog.SetYesNoLabels(_("&Write saves here too"), _("&Play without saving"));
  const bool allow = dialog.ShowModal() == wxID_YES;
  // The other program may have let go while the question was open: this one
  // then writes its saves already, and said so.
  const std::optional<bool> allowed = ReachGame([this, allow](Console&) {
    if (allow) m_refresh->AllowSavesLocked();
    return m_refresh->SavesAllowedLocked();
  });
  if (allowed == false) ShowLasting(wxString::FromUTF8(SavesOffStatus()), StatusTopic::Game);
}

// Like a game replaced, the running one's progress is kept first: a reset
// that cannot write it leaves the game running as it was.
void MainWindow::ResetGame() {
  if (!m_refresh->IsRunning()) return;
  std::string battery_file;
  const std::optional<SpotSave> battery = ReachGame([this, &battery_file](Console& console) {
    battery_file = console.battery_path();
    return m_refresh->ResetGameLocked(console);
  });
  if (!battery) return;
  if (!battery->result) {
    wxMessageBox(BatteryFailure(battery_file, battery->result, GameChange::Reset), _("Error"), wxOK | wxCENTRE, this);
    return;
  }
  m_messages.ForgetGame();
  if (battery->midSave) ShowStatus(WrittenMidSaveStatus());
  ShowNotice(_("Reset"), StatusTopic::Game);
  ShowRunState();
}

MainWindow::Replaced MainWindow::ReplaceGame(Console& console, const std::string& path, std::string& problem,
                                             GameChange change) {
  FinishRecordingLocked(console);
  const RefreshManager::Replacement replacement = m_refresh->ReplaceGameLocked(console, path);
  if (replacement.rom) {
    // The clip belongs to the game it was named after; what was said was
    // about the game replaced, and the cheat file's problems come after it.
    FinishClipLocked();
    m_messages.ForgetGame();
    LoadCheatsLocked(console);
    ShowGameChoicesLocked(console);
  }
  if (!replacement.battery.result) {
    // Shown once the caller has let go of the emulation lock: no box is
    // ever open while the lock is held.
    const wxString text = BatteryFailure(console.battery_path(), replacement.battery.result, change);
    CallAfter([this, text] { wxMessageBox(text, _("Error"), wxOK | wxCENTRE, this); });
    return Replaced::BatteryKept;
  }
  problem = replacement.rom.problem;
  if (!replacement.rom) return Replaced::RomMissing;
  RefreshStatusMessage();
  ShowScriptLoaded(console);
  m_romPath = path;
  ShowRunState();
  // The whole window: the picture of the game replaced, or the words of the
  // empty window, go at once.
  m_canvas->Refresh(false);
  // Asked once the caller has let go of the emulation lock, like the box above.
  if (replacement.shared) CallAfter([this, path] { AskToShareSaves(path); });
  ShowLoadWarnings(path, replacement);
  // A file the console would refuse may be no game at all: it runs, with a
  // warning, and stays out of the recent games.
  if (problem.empty()) KeepRecent(path);
  return Replaced::Loaded;
}

void MainWindow::ShowLoadWarnings(const std::string& path, const RefreshManager::Replacement& replacement) {
  if (replacement.battery.midSave) ShowStatus(WrittenMidSaveStatus());
  const std::string& header = replacement.rom.problem;
  if (!header.empty()) {
    std::fprintf(stderr, "vantor: warning: %s: %s\n", printable_text(path).c_str(), header.c_str());
    ShowLasting(
        wxString::Format(_("Attention : %s : %s"), FileNameText(file_name_of(path)), wxString::FromUTF8(header)),
        StatusTopic::Game);
  }
  const std::string& battery = replacement.rom.battery_problem;
  if (!battery.empty()) {
    std::fprintf(stderr, "vantor: warning: %s\n", printable_text(battery).c_str());
    ShowStatus(BatteryLoadStatus(battery));
  }
}

void MainWindow::KeepRecent(const std::string& path) {
  if (const WriteResult kept = m_recent.Add(path); !kept) ShowStatus(RecentNotKeptStatus(m_recent.File(), kept));
  // Later: this may run from one of the recent menu's own items.
  CallAfter([this] { UpdateRecentMenu(); });
}

}  // namespace vantor

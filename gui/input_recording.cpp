// The Record input command: the running game starts again from its ROM and
// its pad is recorded until the command is given again, then written beside
// the ROM as a file that vantor-cli --input replays to the same screen.
// Whatever would make the replay part ways with the play (another game, a
// state loaded, the program ending) ends the recording first, so that what
// was played up to there is kept.
#include <wx/intl.h>
#include <wx/menu.h>

#include "frontend/input/input_recorder.h"
#include "frontend/texts/window_texts.h"
#include "gui/file_name_text.h"
#include "gui/main_window.h"
#include "platform/file_io.h"

namespace vantor {

void MainWindow::OnRecordInput(wxCommandEvent&) {
  if (m_refresh->IsRecording()) {
    ReachGame([this](Console& console) {
      FinishRecordingLocked(console);
      return true;
    });
  } else {
    StartRecording();
  }
  m_fileMenu->Check(ID_RECORD_INPUT, m_refresh->IsRecording());
}

void MainWindow::StartRecording() {
  if (!m_refresh->IsRunning()) {
    ShowLasting(_("Enregistrement impossible : no game is loaded"), StatusTopic::Recording);
    return;
  }
  ReleaseInputs();
  std::string problem;
  const std::optional<Replaced> started = ReachGame([this, &problem](Console& console) {
    // A copy: the load resets the path it would read.
    const std::string rom_path = console.rom_path();
    const Replaced replaced = ReplaceGame(console, rom_path, problem, GameChange::Record);
    if (replaced != Replaced::Loaded) return replaced;
    m_refresh->StartRecordingLocked();
    ApplyCheatsLocked(console);
    return replaced;
  });
  if (!started) return;
  switch (*started) {
    case Replaced::Loaded: ShowLasting(_("Enregistrement des touches..."), StatusTopic::Recording); break;
    case Replaced::BatteryKept: ShowStatus(RecordingBatteryKeptStatus()); break;
    case Replaced::RomMissing: ShowStatus(RecordingRomMissingStatus(problem)); break;
  }
}

void MainWindow::FinishRecordingLocked(Console& console) {
  const std::optional<InputRecording> recording = m_refresh->StopRecordingLocked();
  if (!recording) return;
  ApplyCheatsLocked(console);
  m_fileMenu->Check(ID_RECORD_INPUT, false);
  const NumberedFileResult result = SaveInputRecording(*recording, console.rom_path());
  const wxString text = result.saved
                            ? wxString::Format(_("Touches enregistrees : %s"), FileNameText(file_name_of(result.path)))
                            : wxString::Format(_("Enregistrement impossible : %s"), FileNameText(result.error));
  const StatusKind kind = result.saved ? StatusKind::Notice : StatusKind::Lasting;
  // After the message of the command that ended the recording, if any.
  CallAfter([this, text, kind, path = result.path] {
    ShowSaveStatus({std::string(text.utf8_str()), StatusTopic::Recording, kind}, path);
  });
}

}  // namespace vantor

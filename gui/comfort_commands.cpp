// The comforts around play: the LCD's ghosting, the cheats and their
// dialog, clips of the picture, and the thumbnails of the Slot menu.
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/menu.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "frontend/files/state_thumbnail.h"
#include "gui/cheat_dialog.h"
#include "gui/file_name_text.h"
#include "gui/main_window.h"
#include "platform/file_io.h"

namespace vantor {

namespace {

// The thumbnail of the file at path stretched back to the picture's size,
// or nothing when there is none that reads as one.
std::unique_ptr<PictureRgb> LoadThumbnail(const std::string& path) {
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  wxLogNull quiet;  // a missing or broken thumbnail is no error to show
  wxImage image;
  if (!image.LoadFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) return nullptr;
  image.Rescale(kScreenWidth, kScreenHeight, wxIMAGE_QUALITY_NEAREST);
  auto picture = std::make_unique<PictureRgb>();
  std::copy_n(image.GetData(), picture->size(), picture->begin());
  return picture;
}

}  // namespace

void MainWindow::OnLcdGhosting(wxCommandEvent&) {
  m_settings.lcdGhosting = m_viewMenu->IsChecked(ID_LCD_GHOSTING);
  m_refresh->SetGhosting(m_settings.lcdGhosting);
  StoreSettings();
}

void MainWindow::LoadCheatsLocked(Console& console) {
  m_cheats = LoadCheats(console.cheat_path());
  ApplyCheatsLocked(console);
  if (m_cheats.problems.empty()) return;
  const std::string& first = m_cheats.problems.front();
  ShowLasting(wxString::Format(_("Cheats of %s not used: %s"), FileNameText(file_name_of(console.cheat_path())),
                               wxString::FromUTF8(first)),
              StatusTopic::Cheats);
}

void MainWindow::ApplyCheatsLocked(Console& console) {
  console.set_cheats(m_refresh->IsRecording() ? std::vector<CheatCode>() : EnabledCodes(m_cheats));
}

// The game runs on while the dialog is open, held like any other dialog;
// the list takes effect, and is written to the game's file, with OK.
void MainWindow::OnCheats(wxCommandEvent&) {
  const std::optional<std::string> rom = ReachGame(RomPathOf);
  if (!rom || rom->empty()) return;
  ReleaseInputs();
  const PauseHold hold(*m_refresh);
  CheatDialog dialog(this, FileNameText(file_name_of(*rom)), m_cheats);
  if (dialog.ShowModal() != wxID_OK) return;
  m_cheats = dialog.Cheats();
  const std::optional<WriteResult> saved = ReachGame([this](Console& console) {
    ApplyCheatsLocked(console);
    return SaveCheats(m_cheats, console.cheat_path());
  });
  if (!saved) return;
  if (!*saved) {
    ShowLasting(wxString::Format(_("Cheats in force, but not kept: %s"), wxString::FromUTF8(saved->reason())),
                StatusTopic::Cheats);
  } else if (m_refresh->IsRecording()) {
    ShowNotice(_("Cheats kept; they apply once the pad is no longer recorded"), StatusTopic::Cheats);
  } else {
    ShowNotice(wxString::Format(_("%d cheats on"), static_cast<int>(EnabledCodes(m_cheats).size())),
               StatusTopic::Cheats);
  }
}

void MainWindow::OnRecordClip(wxCommandEvent&) {
  if (m_refresh->IsRecordingClip()) {
    ReachGame([this](Console&) {
      FinishClipLocked();
      return true;
    });
  } else {
    const std::optional<NumberedFileResult> started =
        ReachGame([this](Console& console) { return m_refresh->StartClipLocked(console); });
    if (started && started->saved) {
      const wxString text = wxString::Format(_("Recording %s..."), FileNameText(file_name_of(started->path)));
      ShowSaveStatus({std::string(text.utf8_str()), StatusTopic::Clip, StatusKind::Lasting}, started->path);
    } else if (started) {
      ShowLasting(wxString::Format(_("Cannot record a clip: %s"), FileNameText(started->error)), StatusTopic::Clip);
    }
  }
  m_fileMenu->Check(ID_RECORD_CLIP, m_refresh->IsRecordingClip());
}

void MainWindow::FinishClipLocked() {
  const ClipResult clip = m_refresh->StopClipLocked();
  if (clip.path.empty()) return;
  m_fileMenu->Check(ID_RECORD_CLIP, false);
  const wxString name = FileNameText(file_name_of(clip.path));
  const wxString text = clip.error.empty()
                            ? wxString::Format(_("Clip saved: %s"), name)
                            : wxString::Format(_("Clip %s cut short: %s"), name, wxString::FromUTF8(clip.error));
  const StatusKind kind = clip.error.empty() ? StatusKind::Notice : StatusKind::Lasting;
  // After the message of the command that ended the clip, if any.
  CallAfter([this, text, kind] { ShowStatus({std::string(text.utf8_str()), StatusTopic::Clip, kind}); });
}

void MainWindow::OnSlotHighlight(wxMenuEvent& event) {
  event.Skip();
  const int slot = event.GetMenuId() - ID_SLOT_FIRST;
  const std::optional<std::string> state =
      m_refresh->TryWithGame(kKeyWait, [slot](Console& console) { return console.state_path(slot); });
  ShowSlotPreview(state && !state->empty() ? LoadThumbnail(ThumbnailPath(*state)) : nullptr);
}

void MainWindow::OnMenuClose(wxMenuEvent& event) {
  event.Skip();
  ShowSlotPreview(nullptr);
}

void MainWindow::ShowSlotPreview(std::unique_ptr<PictureRgb> preview) {
  if (!preview && !m_slotPreview) return;
  m_slotPreview = std::move(preview);
  m_canvas->Refresh(false);
}

}  // namespace vantor

// The commands that save what the game shows or holds: save states and
// their slot, and screenshots.
#include <wx/intl.h>
#include <wx/menu.h>

#include <memory>
#include <optional>

#include "frontend/files/state_thumbnail.h"
#include "frontend/input/key_names.h"
#include "frontend/picture/screenshot_file.h"
#include "frontend/texts/window_texts.h"
#include "gui/file_name_text.h"
#include "gui/main_window.h"
#include "gui/status_bar.h"
#include "persist/state.h"
#include "platform/file_io.h"

namespace vantor {

void MainWindow::SaveState() {
  const auto shown = std::make_unique<PictureRgb>();
  m_image.CopyRgb(*shown);
  std::string written;
  const std::optional<StatusMessage> status = ReachGame([this, &shown, &written](Console& console) -> StatusMessage {
    if (!m_refresh->SavesAllowedLocked()) return {SavesOffStatus(), StatusTopic::State, StatusKind::Lasting};
    const WriteResult state = console.state_save(m_slot);
    // The Slot menu shows what the slot holds; the state is the player's
    // save and stands whether or not its thumbnail could be written.
    if (state) {
      written = console.state_path(m_slot);
      SaveThumbnail(*shown, written);
    }
    return StateSaveStatus(state, m_refresh->SaveBatteryWhenWholeLocked());
  });
  if (status) ShowSaveStatus(*status, written);
}

void MainWindow::LoadState() {
  const std::optional<StateLoadOutcome> loaded = ReachGame([this](Console& console) {
    FinishRecordingLocked(console);
    return m_refresh->LoadStateLocked(console, m_slot);
  });
  if (!loaded) return;
  switch (loaded->result) {
    case StateLoadResult::Loaded: ShowNotice(_("Etat precedent charge"), StatusTopic::State); break;
    case StateLoadResult::Missing: ShowNotice(_("Slot vide"), StatusTopic::State); break;
    // The cause in the words vantor-cli uses for it: "damaged (block 3 runs
    // past the end)".
    case StateLoadResult::Invalid:
      ShowLasting(wxString::Format(_("Etat invalide : %s"), wxString::FromUTF8(loaded->cause)), StatusTopic::State);
      break;
  }
}

// The slot's mark says which slot F5 and F6 use; the message, only when the
// player has just chosen another.
void MainWindow::SelectSlot(int slot) {
  SetSlot(slot);
  ShowNotice(wxString::Format(_("Slot courant : %d"), m_slot), StatusTopic::Slot);
}

void MainWindow::SetSlot(int slot) {
  m_slot = slot;
  m_statusBar->SetMark(StatusBar::kSlot, wxString::FromUTF8(SlotFieldText(m_slot)),
                       wxString::Format(_("Save-state slot %d: %s saves the game there, %s loads it"), m_slot,
                                        KeyName(m_keyBindings.saveState), KeyName(m_keyBindings.loadState)));
  m_slotMenu->Check(ID_SLOT_FIRST + m_slot, true);
}

void MainWindow::OnScreenshot(wxCommandEvent&) { TakeScreenshot(); }

void MainWindow::TakeScreenshot() {
  const std::optional<std::string> rom = ReachGame(RomPathOf);
  if (!rom) return;
  const auto rgb = std::make_unique<PictureRgb>();
  m_image.CopyRgb(*rgb);
  const ScreenshotResult result = SaveScreenshot(*rgb, *rom);
  if (result.saved) {
    const wxString text = wxString::Format(_("Capture sauvegardee : %s"), FileNameText(file_name_of(result.path)));
    ShowSaveStatus({std::string(text.utf8_str()), StatusTopic::Screenshot}, result.path);
  } else {
    ShowLasting(wxString::Format(_("Capture impossible : %s"), FileNameText(result.error)), StatusTopic::Screenshot);
  }
}

}  // namespace vantor

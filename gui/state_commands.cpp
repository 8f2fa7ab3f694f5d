// The commands that save what the game shows or holds: save states and
// their slot, and screenshots.
#include <wx/intl.h>
#include <wx/menu.h>

#include <memory>
#include <optional>

#include "frontend/files/state_thumbnail.h"
#include "frontend/picture/screenshot_file.h"
#include "frontend/texts/window_texts.h"
#include "gui/file_name_text.h"
#include "gui/main_window.h"
#include "persist/state.h"
#include "platform/file_io.h"

namespace vantor {

void MainWindow::SaveState() {
  const auto shown = std::make_unique<PictureRgb>();
  m_image.CopyRgb(*shown);
  const std::optional<std::string> status = ReachGame([this, &shown](Console& console) -> std::string {
    if (!m_refresh->SavesAllowedLocked()) return kSavesOffStatus;
    const WriteResult state = console.state_save(m_slot);
    // The Slot menu shows what the slot holds; the state is the player's
    // save and stands whether or not its thumbnail could be written.
    if (state) SaveThumbnail(*shown, console.state_path(m_slot));
    return StateSaveStatus(state, m_refresh->SaveBatteryWhenWholeLocked());
  });
  if (status) SetStatusText(wxString::FromUTF8(*status));
}

void MainWindow::LoadState() {
  const std::optional<StateLoadResult> loaded = ReachGame([this](Console& console) {
    FinishRecordingLocked(console);
    return m_refresh->LoadStateLocked(console, m_slot).result;
  });
  if (!loaded) return;
  switch (*loaded) {
    case StateLoadResult::Loaded: SetStatusText(_("Etat precedent charge")); break;
    case StateLoadResult::Missing: SetStatusText(_("Slot vide")); break;
    case StateLoadResult::Invalid: SetStatusText(_("Etat invalide")); break;
  }
}

void MainWindow::SelectSlot(int slot) {
  m_slot = slot;
  SetStatusText(wxString::Format("Slot courant : %d", m_slot));
  SetStatusText(SlotFieldText(m_slot), kSlotField);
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
    SetStatusText(wxString::Format("Capture sauvegardee : %s", FileNameText(file_name_of(result.path))));
  } else {
    SetStatusText(wxString::Format("Capture impossible : %s", FileNameText(result.error)));
  }
}

}  // namespace vantor

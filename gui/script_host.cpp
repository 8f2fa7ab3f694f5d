// What the colorization script shows through the window: its message boxes
// and its scene checksums in the status bar.
#include <wx/intl.h>
#include <wx/menu.h>

#include <map>

#include "frontend/console/console_sinks.h"
#include "frontend/texts/script_feedback.h"
#include "gui/main_window.h"
#include "gui/script_box.h"
#include "system/hardware_hint.h"

namespace vantor {

void MainWindow::ConnectHost() {
  m_refresh->WithGame([this](Console& console) {
    Host host;
    AttachConsole(host);
    // Emulation thread, under the emulation lock; said once per game.
    host.hardware_need = [this, &console](HardwareNeed) {
      CallAfter([this, game = console.game_identity()] {
        ShowLasting(_(kHardwareHint), StatusTopic::Profile);
        OfferHardwareProfile(game);
      });
    };
    console.attach(std::move(host));
    ScriptHost script_host;
    script_host.show_message = [this](MessageIcon icon, const std::string& title, const std::string& text) {
      // The box takes the keyboard; runs on the emulation thread.
      m_refresh->ReleaseAllInput();
      m_scriptMessages->Show(icon, title, text);
    };
    // Emulation thread, under the emulation lock.
    script_host.on_scene = [this, &console](uint32_t crc, SceneSection section) {
      const bool asked = console.script_report().shows_scene_checksum;
      CallAfter([this, text = wxString(SceneStatus(crc, section)), asked] { ShowScene(text, asked); });
    };
    ConnectScriptReload(script_host, console);
    console.attach(std::move(script_host));
  });
}

void MainWindow::ShowScene(const wxString& text, bool asked_by_script) {
  if (asked_by_script) m_viewMenu->Check(ID_SHOW_SCENE, true);
  if (m_viewMenu->IsChecked(ID_SHOW_SCENE)) ShowLasting(text, StatusTopic::Scene);
}

void MainWindow::ShowScriptBox(int id, MessageIcon icon, const std::string& title, const std::string& text) {
  if (!m_scriptMessages->IsOpen(id)) return;
  auto* box = new ScriptBox(this, icon, wxString::FromUTF8(title), wxString::FromUTF8(text), [this, id] {
    m_scriptBoxes.erase(id);
    m_scriptMessages->Closed(id);
  });
  m_scriptBoxes[id] = box;
  box->Show();
}

void MainWindow::DismissScriptBoxes() {
  m_scriptMessages->DismissAll();
  const std::map<int, wxWindow*> open = m_scriptBoxes;
  for (const auto& [id, box] : open) box->Close();
}

// Checked, the scene the game shows now, so that a game that stays on one
// scene for long (or changes scenes by fading) is not silent until the next.
void MainWindow::OnShowScene(wxCommandEvent&) {
  if (!m_viewMenu->IsChecked(ID_SHOW_SCENE)) {
    m_messages.Withdraw(StatusTopic::Scene);
    RefreshStatusMessage();
    return;
  }
  const auto status = ReachGame(CurrentSceneStatus);
  if (!status) return;
  if (status->has_value()) {
    ShowLasting(**status, StatusTopic::Scene);
  } else {
    ShowNotice(_("No scene checksum yet"), StatusTopic::Scene);
  }
}

}  // namespace vantor

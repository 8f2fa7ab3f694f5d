#include "gui/main_window.h"

#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include <chrono>
#include <optional>

#include "gui/config_dialog.h"
#include "gui/script_box.h"
#include "frontend/key_dispatch.h"
#include "frontend/size_snap.h"
#include "persist/state.h"

namespace vantor {
namespace {

constexpr char kAboutText[] =
    "Vantor\n"
    "An emulator of the monochrome Game Boy (DMG).\n"
    "\n"
    "Default keys:\n"
    "W, S, A, D: Up, Down, Left, Right\n"
    "L: A    K: B    Enter: Start    Backspace: Select\n"
    "P: Pause    T: Turbo (while held)\n"
    "F5: Save State    F6: Load State\n"
    "F8: Next slot    F7: Previous slot\n"
    "\n"
    "Keys can be changed with File > Config.\n"
    "\n"
    "A game's saved progress goes to its .sav file beside the ROM while\n"
    "it plays; the file it replaced is kept as .sav.bak.";

}  // namespace

wxBEGIN_EVENT_TABLE(MainWindow, wxFrame)
  EVT_CLOSE(MainWindow::OnClose)
  EVT_SIZE(MainWindow::OnSize)
  EVT_ACTIVATE(MainWindow::OnActivate)
  EVT_MENU(MainWindow::ID_QUIT, MainWindow::OnQuit)
  EVT_MENU(MainWindow::ID_OPEN_ROM, MainWindow::OnOpenRom)
  EVT_MENU(MainWindow::ID_CONFIG, MainWindow::OnConfig)
  EVT_MENU(MainWindow::ID_ABOUT, MainWindow::OnAbout)
wxEND_EVENT_TABLE()

MainWindow::MainWindow()
    : wxFrame(nullptr, wxID_ANY, "Vantor", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE),
      m_canvas(new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS)) {
  m_canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
  m_canvas->Bind(wxEVT_PAINT, &MainWindow::OnPaint, this);
  m_canvas->Bind(wxEVT_KEY_DOWN, &MainWindow::OnKeyDown, this);
  m_canvas->Bind(wxEVT_KEY_UP, &MainWindow::OnKeyUp, this);
  CreateMenus();
  m_statusBar = CreateStatusBar(1);
  LoadKeyBindings(m_keyBindings);
  m_scriptMessages = std::make_unique<ScriptMessages>(
      [this](int id, MessageIcon icon, const std::string& title, const std::string& text) {
        CallAfter([this, id, icon, title, text] { ShowScriptBox(id, icon, title, text); });
      });
  m_refresh = std::make_unique<RefreshManager>(*this, std::make_unique<platform::SdlAudioOutput>());
  ShowScriptMessagesInBoxes();
  SetClientSize(2 * kScreenWidth, 2 * kScreenHeight);
  m_canvas->SetFocus();
}

void MainWindow::CreateMenus() {
  m_fileMenu = new wxMenu;
  m_fileMenu->Append(ID_OPEN_ROM, "&Open ROM...\tCtrl+O", "Load a ROM");
  m_fileMenu->Append(ID_CONFIG, "&Config...\tCtrl+P", "Change the keys configuration");
  m_fileMenu->AppendSeparator();
  m_fileMenu->Append(ID_QUIT, "&Quit\tCtrl+Q", "Quit vantor");
  m_helpMenu = new wxMenu;
  m_helpMenu->Append(ID_ABOUT, "&About\tF1", "Show about dialog");
  m_menuBar = new wxMenuBar;
  m_menuBar->Append(m_fileMenu, "&File");
  m_menuBar->Append(m_helpMenu, "?");
  SetMenuBar(m_menuBar);
}

void MainWindow::ShowScriptMessagesInBoxes() {
  m_refresh->WithGame([this](GameBoy& game_boy) {
    game_boy.machine.host.show_message = [this](MessageIcon icon, const std::string& title, const std::string& text) {
      m_scriptMessages->Show(icon, title, text);
    };
  });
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

void MainWindow::ShowBusy() { SetStatusText(_("Jeu occupe, reessayez")); }

void MainWindow::ShowFrame(const uint32_t* frame_buffer) {
  m_image.Store(frame_buffer);
  if (m_repaintPending.exchange(true)) return;
  // Windows may only be touched on the user-interface thread.
  CallAfter([this] {
    m_repaintPending = false;
    m_canvas->Refresh(false);
  });
}

void MainWindow::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(m_canvas);
  const wxSize size = m_canvas->GetClientSize();
  if (size.x <= 0 || size.y <= 0) return;
  m_image.CopyRgb(m_rgb);
  const wxImage image(kScreenWidth, kScreenHeight, m_rgb.data(), true);
  const wxBitmap bitmap(image);
  // Each factor on its own: the picture always fills the whole client area.
  dc.SetUserScale(size.x / static_cast<double>(kScreenWidth), size.y / static_cast<double>(kScreenHeight));
  if (wxGraphicsContext* context = dc.GetGraphicsContext()) {
    context->SetInterpolationQuality(wxINTERPOLATION_NONE);
  }
  dc.DrawBitmap(bitmap, 0, 0, false);
}

// GTK shows a key to the focused window before the menu accelerators: keys
// held with Ctrl or Alt, and keys of no special function, are passed on so
// that Ctrl+O, Ctrl+P, Ctrl+Q and F1 still reach the menus.
void MainWindow::OnKeyDown(wxKeyEvent& event) {
  if (event.HasAnyModifiers()) {
    event.Skip();
    return;
  }
  switch (PressKey(m_refresh->JoypadState(), m_keyBindings, event.GetKeyCode())) {
    case SpecialFunction::None:
      event.Skip();
      break;
    case SpecialFunction::Pause:
      TogglePause();
      break;
    case SpecialFunction::SaveState:
      SaveState();
      break;
    case SpecialFunction::LoadState:
      LoadState();
      break;
    case SpecialFunction::Turbo:
      m_refresh->SetTurbo(true);
      break;
    case SpecialFunction::IncSlot:
      SelectSlot(NextSlot(m_slot));
      break;
    case SpecialFunction::DecSlot:
      SelectSlot(PreviousSlot(m_slot));
      break;
  }
}

void MainWindow::OnKeyUp(wxKeyEvent& event) {
  if (ReleaseKeyEndsTurbo(m_refresh->JoypadState(), m_keyBindings, event.GetKeyCode())) m_refresh->SetTurbo(false);
}

void MainWindow::TogglePause() {
  m_pausedByKey = !m_pausedByKey;
  if (m_pausedByKey) {
    m_refresh->HoldPause();
  } else {
    m_refresh->ReleasePause();
  }
}

void MainWindow::SaveState() {
  const std::optional<bool> saved = m_refresh->TryWithGame(kKeyWait, [this](GameBoy& game_boy) {
    const bool state_written = static_cast<bool>(state_save(game_boy.machine, m_slot));
    return static_cast<bool>(m_refresh->SaveBatteryLocked()) && state_written;
  });
  if (!saved) {
    ShowBusy();
    return;
  }
  SetStatusText(*saved ? _("Etat sauvegarde") : _("Sauvegarde impossible"));
}

void MainWindow::LoadState() {
  const std::optional<StateLoadResult> loaded = m_refresh->TryWithGame(
      kKeyWait, [this](GameBoy& game_boy) { return state_load(game_boy.machine, m_slot).result; });
  if (!loaded) {
    ShowBusy();
    return;
  }
  switch (*loaded) {
    case StateLoadResult::Loaded:
      SetStatusText(_("Etat precedent charge"));
      break;
    case StateLoadResult::Missing:
      SetStatusText(_("Slot vide"));
      break;
    case StateLoadResult::Invalid:
      SetStatusText(_("Etat invalide"));
      break;
  }
}

void MainWindow::SelectSlot(int slot) {
  m_slot = slot;
  SetStatusText(wxString::Format("Slot courant : %d", m_slot));
}

bool MainWindow::ConfirmExit() {
  if (!m_refresh->IsRunning()) return true;
  return wxMessageBox(_("Really exit vantor ?"), "Confirmation", wxYES_NO | wxICON_QUESTION, this) == wxYES;
}

// A script's box may hold the emulation thread, and with it the console:
// it goes first, so that the battery file can be written and the thread
// stopped.
void MainWindow::OnClose(wxCloseEvent& event) {
  if (event.CanVeto() && !ConfirmExit()) {
    event.Veto();
    return;
  }
  DismissScriptBoxes();
  if (!SaveBatteryBeforeExit(event.CanVeto())) {
    m_scriptMessages->Resume();
    event.Veto();
    return;
  }
  m_refresh->Stop();
  Destroy();
}

void MainWindow::OnSize(wxSizeEvent&) {
  const wxSize client = GetClientSize();
  const ClientSize snapped = SnapClientSize({client.x, client.y});
  if (snapped != ClientSize{client.x, client.y}) SetClientSize(snapped.width, snapped.height);
  m_canvas->SetSize(GetClientSize());
}

void MainWindow::OnActivate(wxActivateEvent& event) {
  if (event.GetActive()) m_canvas->SetFocus();
  event.Skip();
}

void MainWindow::OnQuit(wxCommandEvent&) { Close(); }

void MainWindow::OnOpenRom(wxCommandEvent&) { SelectRom(); }

void MainWindow::OnConfig(wxCommandEvent&) {
  const PauseHold hold(*m_refresh);
  ConfigDialog dialog(this, &m_keyBindings);
  dialog.ShowModal();
}

void MainWindow::OnAbout(wxCommandEvent&) {
  const PauseHold hold(*m_refresh);
  wxMessageBox(kAboutText, "About Vantor", wxOK | wxICON_INFORMATION, this);
}

}  // namespace vantor

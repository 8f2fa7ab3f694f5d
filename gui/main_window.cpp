// The window itself: its event table, its menus, the dialogs and the
// commands of the File menu that reach no further, and closing it.
#include "gui/main_window.h"

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "frontend/files/config_files.h"
#include "frontend/files/rom_files.h"
#include "frontend/picture/size_snap.h"
#include "frontend/texts/about_text.h"
#include "frontend/texts/window_texts.h"
#include "gui/config_dialog.h"
#include "gui/file_name_text.h"
#include "gui/status_bar.h"

namespace vantor {

wxBEGIN_EVENT_TABLE(MainWindow, wxFrame) EVT_CLOSE(MainWindow::OnClose) EVT_SIZE(MainWindow::OnSize)
    EVT_ACTIVATE(MainWindow::OnActivate) EVT_MENU(MainWindow::ID_QUIT, MainWindow::OnQuit) EVT_MENU(
        MainWindow::ID_OPEN_ROM, MainWindow::OnOpenRom) EVT_MENU(MainWindow::ID_CONFIG, MainWindow::OnConfig)
        EVT_MENU(MainWindow::ID_ABOUT, MainWindow::OnAbout) EVT_MENU(MainWindow::ID_RELOAD_ROM, MainWindow::OnReloadRom)
            EVT_MENU(MainWindow::ID_SHOW_SCENE, MainWindow::OnShowScene) EVT_MENU(MainWindow::ID_RECORD_INPUT,
                                                                                  MainWindow::OnRecordInput)
                EVT_MENU(MainWindow::ID_VIDEO_MEMORY, MainWindow::OnVideoMemory) EVT_MENU(MainWindow::ID_SCREENSHOT,
                                                                                          MainWindow::OnScreenshot)
                    EVT_MENU(MainWindow::ID_FULLSCREEN, MainWindow::OnFullScreen) EVT_MENU(MainWindow::ID_MUTE,
                                                                                           MainWindow::OnMute)
                        EVT_MENU_RANGE(MainWindow::ID_RECENT_FIRST, MainWindow::ID_RECENT_LAST,
                                       MainWindow::OnRecent) EVT_MENU(MainWindow::ID_PAUSE, MainWindow::OnPause)
                            EVT_MENU(MainWindow::ID_RESET, MainWindow::OnReset) EVT_MENU(MainWindow::ID_SAVE_STATE,
                                                                                         MainWindow::OnSaveStateItem)
                                EVT_MENU(MainWindow::ID_LOAD_STATE, MainWindow::OnLoadStateItem)
                                    EVT_MENU_RANGE(MainWindow::ID_SLOT_FIRST, MainWindow::ID_SLOT_LAST,
                                                   MainWindow::OnSlotItem) EVT_MENU_RANGE(MainWindow::ID_SPEED_FIRST,
                                                                                          MainWindow::ID_SPEED_LAST,
                                                                                          MainWindow::OnSpeedItem)
                                        EVT_MENU_RANGE(MainWindow::ID_SIZE_FIRST, MainWindow::ID_SIZE_LAST,
                                                       MainWindow::OnSizeItem) EVT_MENU(MainWindow::ID_KEEP_ASPECT,
                                                                                        MainWindow::OnKeepAspect)
                                            EVT_MENU(MainWindow::ID_HARDWARE_EXACT, MainWindow::OnHardwareExact)
                                                EVT_MENU_OPEN(MainWindow::OnMenuOpen)
                                                    EVT_MENU_CLOSE(MainWindow::OnMenuClose)
                                                        EVT_MENU(MainWindow::ID_LCD_GHOSTING, MainWindow::OnLcdGhosting)
                                                            EVT_MENU(MainWindow::ID_CHEATS, MainWindow::OnCheats)
                                                                EVT_MENU(MainWindow::ID_RECORD_CLIP,
                                                                         MainWindow::OnRecordClip)
                                                                    EVT_MENU_RANGE(MainWindow::ID_PALETTE_FIRST,
                                                                                   MainWindow::ID_PALETTE_LAST,
                                                                                   MainWindow::OnPaletteItem)
                                                                        EVT_MENU(MainWindow::ID_PALETTE_CUSTOM,
                                                                                 MainWindow::OnCustomPalette)
                                                                            wxEND_EVENT_TABLE()

                                                                                MainWindow::MainWindow()
    : wxFrame(nullptr, wxID_ANY, "Vantor", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE),
      m_canvas(new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS)),
      m_recent(RecentGamesPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))),
      m_settingsPath(ConfigFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), kSettingsFileName)),
      m_settings(LoadSettings(m_settingsPath)),
      m_controllerTimer(this),
      m_statusTimer(this) {
  m_canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
  // The frame is painted under the picture at each of its repaints. Left to
  // offer an erase event (which nothing here handles), it would make a device
  // context for it each time, which looks the frame's font up in GTK's theme
  // (dearer than drawing the picture), only to draw the theme's background
  // after all.
  SetBackgroundStyle(wxBG_STYLE_SYSTEM);
  m_canvas->Bind(wxEVT_PAINT, &MainWindow::OnPaint, this);
  m_canvas->Bind(wxEVT_KEY_DOWN, &MainWindow::OnKeyDown, this);
  m_canvas->Bind(wxEVT_KEY_UP, &MainWindow::OnKeyUp, this);
  m_canvas->DragAcceptFiles(true);
  m_canvas->Bind(wxEVT_DROP_FILES, &MainWindow::OnDropFiles, this);
  CreateInfoBar();
  m_recent.Load();
  CreateMenus();
  m_statusBar = new StatusBar(this);
  SetStatusBar(m_statusBar);
  LoadKeyBindings(m_keyBindings);
  m_controllers = std::make_unique<platform::SdlGameControllers>();
  m_scriptMessages = std::make_unique<ScriptMessages>(
      [this](int id, MessageIcon icon, const std::string& title, const std::string& text) {
        CallAfter([this, id, icon, title, text] { ShowScriptBox(id, icon, title, text); });
      });
  m_refresh = std::make_unique<RefreshManager>(*this, std::make_unique<platform::SdlAudioOutput>());
  m_refresh->SetBatteryObserver(
      [this](const BatteryReport& report) { CallAfter([this, report] { ShowBatteryReport(report); }); });
  // Without a sound device the game plays on, silent: the window says so
  // once, and there is nothing to mute.
  m_refresh->WhenSoundStarted([this](bool available) {
    if (!available) CallAfter([this] { ShowNoSound(); });
  });
  // Rewound as far as it goes, the game stands still: say why.
  m_refresh->SetRewindStartObserver([this] {
    CallAfter([this] { ShowNotice(_("Retour arriere : rien de plus ancien n'est garde"), StatusTopic::Rewind); });
  });
  m_controllerInput = std::make_unique<ControllerInput>(*m_controllers, *m_refresh);
  ConnectHost();
  ApplySettings();
  SetMinClientSize(wxSize(std::max(kMinClientSize.width, MenuBarWidth()), kMinClientSize.height));
  const ClientSize start = StartClientSize({m_settings.windowWidth, m_settings.windowHeight}, AvailableClientSize());
  SetClientSize(start.width, start.height);
  ShowRunState();
  SetSlot(m_slot);
  m_canvas->SetFocus();
  Bind(wxEVT_TIMER, &MainWindow::OnControllerTimer, this, m_controllerTimer.GetId());
  Bind(wxEVT_TIMER, &MainWindow::OnStatusTimer, this, m_statusTimer.GetId());
  Bind(wxEVT_MENU_HIGHLIGHT, &MainWindow::OnSlotHighlight, this, ID_SLOT_FIRST, ID_SLOT_LAST);
  PollControllers();
}

void MainWindow::CreateMenus() {
  m_fileMenu = CreateFileMenu();
  m_emulationMenu = CreateEmulationMenu();
  m_viewMenu = CreateViewMenu();
  m_helpMenu = new wxMenu;
  m_helpMenu->Append(ID_ABOUT, _("&About\tF1"), _("Show about dialog"));
  m_menuBar = new wxMenuBar;
  m_menuBar->Append(m_fileMenu, _("&File"));
  m_menuBar->Append(m_emulationMenu, _("&Emulation"));
  m_menuBar->Append(m_viewMenu, _("&View"));
  m_menuBar->Append(m_helpMenu, "?");
  SetMenuBar(m_menuBar);
  UpdateRecentMenu();
}

wxMenu* MainWindow::CreateFileMenu() {
  auto* menu = new wxMenu;
  menu->Append(ID_OPEN_ROM, _("&Open ROM...\tCtrl+O"), _("Load a ROM"));
  menu->Append(ID_RELOAD_ROM, _("Re&load ROM\tCtrl+R"), _("Load the running game again, its script's init included"));
  m_recentMenu = new wxMenu;
  menu->AppendSubMenu(m_recentMenu, _("Open &Recent"), _("Load one of the last games played"))->SetId(ID_RECENT);
  menu->Append(ID_SCREENSHOT, _("Save &Screenshot\tF12"), _("Save the picture as a PNG file beside the ROM"));
  menu->AppendCheckItem(ID_RECORD_INPUT, _("Record &Input\tCtrl+I"),
                        _("Play the game again from its start and record the pad, for vantor-cli --input"));
  menu->AppendCheckItem(ID_RECORD_CLIP, _("Record Cli&p"),
                        _("Record the picture as shown into an animated GIF beside the ROM, until chosen again"));
  menu->Append(ID_CONFIG, _("&Config...\tCtrl+P"), _("Change the keys configuration"));
  menu->AppendSeparator();
  menu->Append(ID_QUIT, _("&Quit\tCtrl+Q"), _("Quit vantor"));
  return menu;
}

wxMenu* MainWindow::CreateViewMenu() {
  auto* menu = new wxMenu;
  menu->AppendSubMenu(CreateSizeMenu(), _("Si&ze"), _("Set the window to a whole multiple of the picture"));
  menu->AppendCheckItem(ID_KEEP_ASPECT, _("&Keep aspect ratio"),
                        _("Show the picture at a whole multiple of its size, with black bars around it"));
  menu->AppendCheckItem(ID_FULLSCREEN, _("&Fullscreen\tF11"), _("Show the picture on the whole screen"));
  menu->AppendSubMenu(CreatePaletteMenu(), _("&Palette"), _("The colours of a game without a colorization script"))
      ->SetId(ID_PALETTE);
  menu->AppendCheckItem(ID_LCD_GHOSTING, _("LCD &ghosting"),
                        _("Blend each frame with the one before, as the slow LCD of the Game Boy shows them"));
  menu->AppendCheckItem(ID_MUTE, _("&Mute\tCtrl+M"), _("Silence the sound"));
  menu->AppendCheckItem(ID_SHOW_SCENE, _("Show &scene checksum\tCtrl+K"),
                        _("Show each new scene checksum of the colorization script in the status bar"));
  menu->Append(ID_VIDEO_MEMORY, _("&Video Memory\tCtrl+V"),
               _("Show the tiles, screen, sprites and palettes as the colorization script sees them"));
  return menu;
}

void MainWindow::UpdateRecentMenu() {
  while (m_recentMenu->GetMenuItemCount() > 0) m_recentMenu->Destroy(m_recentMenu->FindItemByPosition(0));
  const std::vector<std::string>& games = m_recent.Games();
  for (size_t index = 0; index < games.size(); ++index) {
    m_recentMenu->Append(ID_RECENT_FIRST + static_cast<int>(index), FileNameText(RecentMenuLabel(index, games[index])));
  }
  m_fileMenu->Enable(ID_RECENT, !games.empty());
}

std::string MainWindow::RomPathOf(Console& console) { return console.rom_path(); }

void MainWindow::ShowBusy() { ShowNotice(_("Jeu occupe, reessayez"), StatusTopic::Other); }

void MainWindow::ShowStatus(const StatusMessage& message) {
  m_messages.Show(message, StatusMessages::Clock::now());
  RefreshStatusMessage();
}

void MainWindow::ShowNotice(const wxString& text, StatusTopic topic) {
  ShowStatus({std::string(text.utf8_str()), topic, StatusKind::Notice});
}

void MainWindow::ShowLasting(const wxString& text, StatusTopic topic) {
  ShowStatus({std::string(text.utf8_str()), topic, StatusKind::Lasting});
}

void MainWindow::ShowSaveStatus(StatusMessage message, const std::string& written_path) {
  const std::string note = SaveFolderNote(written_path, m_romPath);
  if (!note.empty() && m_saveFolderSaidFor != m_romPath) {
    m_saveFolderSaidFor = m_romPath;
    message.text += "\n" + note;
  }
  ShowStatus(message);
}

void MainWindow::ShowBatteryReport(const BatteryReport& report) {
  if (report.kind == BatteryReport::Kind::InSaveFolder) {
    // Said once for the game, by whichever of its saves comes first.
    if (m_saveFolderSaidFor == m_romPath) return;
    m_saveFolderSaidFor = m_romPath;
  }
  ShowStatus(BatteryStatus(report));
}

void MainWindow::RefreshStatusMessage() {
  const auto now = StatusMessages::Clock::now();
  m_statusBar->SetMessage(wxString::FromUTF8(m_messages.Current(now)));
  m_statusTimer.Stop();
  if (const auto change = m_messages.NextChange(now)) {
    const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(*change - now);
    m_statusTimer.StartOnce(static_cast<int>(wait.count()) + 1);
  }
}

void MainWindow::OnStatusTimer(wxTimerEvent&) { RefreshStatusMessage(); }

bool MainWindow::ConfirmExit() {
  if (!m_refresh->IsRunning()) return true;
  return wxMessageBox(_("Really exit vantor ?"), _("Confirmation"), wxYES_NO | wxICON_QUESTION, this) == wxYES;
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
  m_refresh->WithGame([this](Console& console) {
    FinishRecordingLocked(console);
    FinishClipLocked();
  });
  if (!SaveBatteryBeforeExit(event.CanVeto())) {
    m_scriptMessages->Resume();
    event.Veto();
    return;
  }
  KeepWindowSize();
  m_refresh->Stop();
  Destroy();
}

// Full screen, maximized or minimized, the window's size is not one the
// player chose for it: the last one chosen stays kept.
void MainWindow::KeepWindowSize() {
  if (IsFullScreen() || IsMaximized() || IsIconized()) return;
  const wxSize client = GetClientSize();
  if (client.x == m_settings.windowWidth && client.y == m_settings.windowHeight) return;
  m_settings.windowWidth = client.x;
  m_settings.windowHeight = client.y;
  StoreSettings();
}

void MainWindow::OnQuit(wxCommandEvent&) { Close(); }

void MainWindow::OnOpenRom(wxCommandEvent&) { SelectRom(); }

void MainWindow::OnConfig(wxCommandEvent&) {
  ReleaseInputs();
  const PauseHold hold(*m_refresh);
  ConfigDialog dialog(this, &m_keyBindings);
  // The rewind key is kept with the settings, config.cfg holding the others.
  if (dialog.ShowModal() != wxID_OK) return;
  StoreSettings();
  UpdateMenuKeys();
}

void MainWindow::OnAbout(wxCommandEvent&) {
  ReleaseInputs();
  const PauseHold hold(*m_refresh);
  wxMessageBox(wxString::FromUTF8(AboutText(KeyBindings{})), _("About Vantor"), wxOK | wxICON_INFORMATION, this);
}

void MainWindow::OnReloadRom(wxCommandEvent&) {
  if (!m_refresh->IsRunning()) return;
  if (const std::optional<std::string> path = ReachGame(RomPathOf)) OpenRom(*path, GameChange::Reload);
}

void MainWindow::ShowNoSound() {
  m_viewMenu->Enable(ID_MUTE, false);
  ShowLasting(_("No sound device"), StatusTopic::Sound);
}

void MainWindow::OnMute(wxCommandEvent&) {
  const bool muted = m_viewMenu->IsChecked(ID_MUTE);
  m_refresh->SetMuted(muted);
  ShowNotice(muted ? _("Mute") : _("Sound on"), StatusTopic::Sound);
}

void MainWindow::OnRecent(wxCommandEvent& event) { OpenRecent(static_cast<size_t>(event.GetId() - ID_RECENT_FIRST)); }

void MainWindow::OnDropFiles(wxDropFilesEvent& event) {
  std::vector<std::string> paths;
  paths.reserve(static_cast<size_t>(event.GetNumberOfFiles()));
  for (int index = 0; index < event.GetNumberOfFiles(); ++index) {
    paths.emplace_back(event.GetFiles()[index].fn_str());
  }
  if (const std::optional<std::string> rom = FirstRom(paths)) OpenRom(*rom);
}

}  // namespace vantor

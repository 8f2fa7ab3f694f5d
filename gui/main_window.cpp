#include "gui/main_window.h"

#include <cairo.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/statusbr.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <vector>

#include "frontend/console/console_sinks.h"
#include "frontend/files/config_files.h"
#include "frontend/files/rom_files.h"
#include "frontend/input/key_dispatch.h"
#include "frontend/picture/screenshot_file.h"
#include "frontend/picture/size_snap.h"
#include "frontend/texts/about_text.h"
#include "frontend/texts/save_status.h"
#include "frontend/texts/scene_status.h"
#include "frontend/texts/window_texts.h"
#include "gui/config_dialog.h"
#include "gui/file_name_text.h"
#include "gui/script_box.h"
#include "persist/state.h"
#include "platform/file_io.h"

namespace vantor {
namespace {

std::string rom_path_of(GameBoy& game_boy) { return game_boy.machine.unsaved.rom_path; }

void PaintBlack(cairo_t* context) {
  cairo_save(context);
  cairo_set_source_rgb(context, 0, 0, 0);
  cairo_paint(context);
  cairo_restore(context);
}

// The toolkit's bitmaps would convert the whole picture twice at every paint
// (into a GdkPixbuf, then into a cairo surface); the scaled words are already
// what cairo paints, so they are handed to it as they are. GTK has clipped
// the context to the rows asked for, and only they are copied.
void PaintPicture(cairo_t* context, const PictureRect& place, const std::vector<uint32_t>& scaled) {
  const int stride = place.width * static_cast<int>(sizeof(uint32_t));
  // Cairo only reads a source surface.
  cairo_surface_t* picture =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(scaled.data())),
                                          CAIRO_FORMAT_RGB24, place.width, place.height, stride);
  cairo_save(context);
  cairo_set_source_surface(context, picture, place.x, place.y);
  cairo_rectangle(context, place.x, place.y, place.width, place.height);
  cairo_fill(context);
  cairo_restore(context);
  cairo_surface_destroy(picture);
}

}  // namespace

wxBEGIN_EVENT_TABLE(MainWindow, wxFrame) EVT_CLOSE(MainWindow::OnClose) EVT_SIZE(MainWindow::OnSize)
    EVT_ACTIVATE(MainWindow::OnActivate) EVT_MENU(MainWindow::ID_QUIT, MainWindow::OnQuit)
        EVT_MENU(MainWindow::ID_OPEN_ROM, MainWindow::OnOpenRom) EVT_MENU(MainWindow::ID_CONFIG, MainWindow::OnConfig)
            EVT_MENU(MainWindow::ID_ABOUT, MainWindow::OnAbout) EVT_MENU(MainWindow::ID_RELOAD_ROM,
                                                                         MainWindow::OnReloadRom)
                EVT_MENU(MainWindow::ID_SHOW_SCENE, MainWindow::OnShowScene) EVT_MENU(MainWindow::ID_RECORD_INPUT,
                                                                                      MainWindow::OnRecordInput)
                    EVT_MENU(MainWindow::ID_VIDEO_MEMORY, MainWindow::OnVideoMemory) EVT_MENU(MainWindow::ID_SCREENSHOT,
                                                                                              MainWindow::OnScreenshot)
                        EVT_MENU(MainWindow::ID_FULLSCREEN, MainWindow::OnFullScreen) EVT_MENU(MainWindow::ID_MUTE,
                                                                                               MainWindow::OnMute)
                            EVT_MENU_RANGE(MainWindow::ID_RECENT_FIRST, MainWindow::ID_RECENT_LAST,
                                           MainWindow::OnRecent) EVT_MENU(MainWindow::ID_PAUSE, MainWindow::OnPause)
                                EVT_MENU(MainWindow::ID_RESET, MainWindow::OnReset)
                                    EVT_MENU(MainWindow::ID_SAVE_STATE, MainWindow::OnSaveStateItem)
                                        EVT_MENU(MainWindow::ID_LOAD_STATE, MainWindow::OnLoadStateItem)
                                            EVT_MENU_RANGE(MainWindow::ID_SLOT_FIRST, MainWindow::ID_SLOT_LAST,
                                                           MainWindow::OnSlotItem)
                                                EVT_MENU_RANGE(MainWindow::ID_SPEED_FIRST, MainWindow::ID_SPEED_LAST,
                                                               MainWindow::OnSpeedItem)
                                                    EVT_MENU_RANGE(MainWindow::ID_SIZE_FIRST, MainWindow::ID_SIZE_LAST,
                                                                   MainWindow::OnSizeItem)
                                                        EVT_MENU(MainWindow::ID_KEEP_ASPECT, MainWindow::OnKeepAspect)
                                                            EVT_MENU_OPEN(MainWindow::OnMenuOpen) wxEND_EVENT_TABLE()

                                                                MainWindow::MainWindow()
    : wxFrame(nullptr, wxID_ANY, "Vantor", wxDefaultPosition, wxDefaultSize, wxDEFAULT_FRAME_STYLE),
      m_canvas(new wxWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS)),
      m_recent(RecentGamesPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))),
      m_settingsPath(ConfigFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"), kSettingsFileName)),
      m_settings(LoadSettings(m_settingsPath)),
      m_controllerTimer(this) {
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
  m_recent.Load();
  CreateMenus();
  m_statusBar = CreateStatusBar(kStatusFieldCount);
  const int field_widths[kStatusFieldCount] = {-1, 80, 70};
  m_statusBar->SetStatusWidths(kStatusFieldCount, field_widths);
  LoadKeyBindings(m_keyBindings);
  m_controllers = std::make_unique<platform::SdlGameControllers>();
  m_scriptMessages = std::make_unique<ScriptMessages>(
      [this](int id, MessageIcon icon, const std::string& title, const std::string& text) {
        CallAfter([this, id, icon, title, text] { ShowScriptBox(id, icon, title, text); });
      });
  m_refresh = std::make_unique<RefreshManager>(*this, std::make_unique<platform::SdlAudioOutput>());
  m_refresh->SetAutosaveObserver([this](const WriteResult& outcome) {
    CallAfter([this, text = autosave_status(outcome)] { SetStatusText(wxString::FromUTF8(text)); });
  });
  m_controllerInput = std::make_unique<ControllerInput>(*m_controllers, *m_refresh);
  ConnectHost();
  ApplySettings();
  SetMinClientSize(wxSize(std::max(kMinClientSize.width, MenuBarWidth()), kMinClientSize.height));
  SetClientSize(2 * kScreenWidth, 2 * kScreenHeight);
  ShowRunState();
  SelectSlot(m_slot);
  m_canvas->SetFocus();
  Bind(wxEVT_TIMER, &MainWindow::OnControllerTimer, this, m_controllerTimer.GetId());
  PollControllers();
}

void MainWindow::CreateMenus() {
  m_fileMenu = CreateFileMenu();
  m_emulationMenu = CreateEmulationMenu();
  m_viewMenu = CreateViewMenu();
  m_helpMenu = new wxMenu;
  m_helpMenu->Append(ID_ABOUT, "&About\tF1", "Show about dialog");
  m_menuBar = new wxMenuBar;
  m_menuBar->Append(m_fileMenu, "&File");
  m_menuBar->Append(m_emulationMenu, "&Emulation");
  m_menuBar->Append(m_viewMenu, "&View");
  m_menuBar->Append(m_helpMenu, "?");
  SetMenuBar(m_menuBar);
  UpdateRecentMenu();
}

wxMenu* MainWindow::CreateFileMenu() {
  auto* menu = new wxMenu;
  menu->Append(ID_OPEN_ROM, "&Open ROM...\tCtrl+O", "Load a ROM");
  menu->Append(ID_RELOAD_ROM, "Re&load ROM\tCtrl+R", "Load the running game again, its script's init included");
  m_recentMenu = new wxMenu;
  menu->AppendSubMenu(m_recentMenu, "Open &Recent", "Load one of the last games played")->SetId(ID_RECENT);
  menu->Append(ID_SCREENSHOT, "Save &Screenshot\tF12", "Save the picture as a PNG file beside the ROM");
  menu->AppendCheckItem(ID_RECORD_INPUT, "Record &Input\tCtrl+I",
                        "Play the game again from its start and record the pad, for vantor-cli --input");
  menu->Append(ID_CONFIG, "&Config...\tCtrl+P", "Change the keys configuration");
  menu->AppendSeparator();
  menu->Append(ID_QUIT, "&Quit\tCtrl+Q", "Quit vantor");
  return menu;
}

wxMenu* MainWindow::CreateViewMenu() {
  auto* menu = new wxMenu;
  menu->AppendSubMenu(CreateSizeMenu(), "Si&ze", "Set the window to a whole multiple of the picture");
  menu->AppendCheckItem(ID_KEEP_ASPECT, "&Keep aspect ratio",
                        "Show the picture at a whole multiple of its size, with black bars around it");
  menu->AppendCheckItem(ID_FULLSCREEN, "&Fullscreen\tF11", "Show the picture on the whole screen");
  menu->AppendCheckItem(ID_MUTE, "&Mute\tCtrl+M", "Silence the sound");
  menu->AppendCheckItem(ID_SHOW_SCENE, "Show &scene checksum\tCtrl+K",
                        "Show each new scene checksum of the colorization script in the status bar");
  menu->Append(ID_VIDEO_MEMORY, "&Video Memory\tCtrl+V",
               "Show the tiles, screen, sprites and palettes as the colorization script sees them");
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

void MainWindow::ConnectHost() {
  m_refresh->WithGame([this](GameBoy& game_boy) {
    attach_console(game_boy.machine.host);
    game_boy.script.host.show_message = [this](MessageIcon icon, const std::string& title, const std::string& text) {
      // The box takes the keyboard; runs on the emulation thread.
      m_refresh->ReleaseAllInput();
      m_scriptMessages->Show(icon, title, text);
    };
    // Emulation thread, under the emulation lock.
    game_boy.script.host.on_scene = [this, &game_boy](uint32_t crc, SceneSection section) {
      const bool asked = game_boy.colors.show_scene_checksum;
      CallAfter([this, text = wxString(scene_status(crc, section)), asked] { ShowScene(text, asked); });
    };
    ConnectScriptReload(game_boy);
  });
}

void MainWindow::ShowScene(const wxString& text, bool asked_by_script) {
  if (asked_by_script) m_viewMenu->Check(ID_SHOW_SCENE, true);
  if (m_viewMenu->IsChecked(ID_SHOW_SCENE)) SetStatusText(text);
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
  // A picture like the last one (a still screen) wakes nothing up.
  if (!m_image.Store(frame_buffer)) return;
  if (m_repaintPending.exchange(true)) return;
  // Windows may only be touched on the user-interface thread.
  CallAfter([this] {
    m_repaintPending = false;
    RefreshChangedRows();
  });
}

// Takes the new picture and asks for a repaint of the rows that differ from
// the one shown: the rest of the window keeps its pixels.
void MainWindow::RefreshChangedRows() {
  m_image.CopyRgb(m_nextRgb);
  const std::vector<RowSpan> changed = ChangedRows(m_rgb, m_nextRgb);
  m_rgb = m_nextRgb;
  const PictureRect place = PicturePlace();
  for (const RowSpan& rows : changed) {
    const RowSpan shown = ScaledRows(rows, place.height);
    m_canvas->RefreshRect(wxRect(place.x, place.y + shown.first, place.width, shown.end - shown.first), false);
  }
}

// In a window each factor on its own, so that the picture fills the whole
// client area; in full screen the proportions kept, on black. Keeping the
// aspect ratio, a whole multiple of the picture on black, everywhere.
PictureRect MainWindow::PicturePlace() const {
  const wxSize size = m_canvas->GetClientSize();
  if (m_settings.keepAspectRatio) return FitPictureWholeTimes({size.x, size.y});
  return IsFullScreen() ? FitPicture({size.x, size.y}) : PictureRect{0, 0, size.x, size.y};
}

// Painted straight on the cairo context GTK paints the window with: a
// wxPaintDC would make a graphics context and a cairo font at every frame
// for nothing drawn through it (GTK, unlike other systems, validates the
// window without one).
void MainWindow::OnPaint(wxPaintEvent&) {
  cairo_t* context = m_canvas->GTKPaintContext();
  const wxSize size = m_canvas->GetClientSize();
  if (!m_refresh->IsRunning()) {
    PaintEmptyWindow(context, size);
    return;
  }
  const PictureRect place = PicturePlace();
  if (place.width <= 0 || place.height <= 0) return;
  if (place.x != 0 || place.y != 0 || place.width != size.x || place.height != size.y) PaintBlack(context);
  PaintPicture(context, place, m_scaler.Scale(m_rgb, place.width, place.height));
}

// GTK shows a key to the focused window before the menu accelerators: keys
// held with Ctrl or Alt, and keys of no special function, are passed on so
// that Ctrl+O, Ctrl+P, Ctrl+Q and F1 still reach the menus.
void MainWindow::OnKeyDown(wxKeyEvent& event) {
  if (event.HasAnyModifiers()) {
    event.Skip();
    return;
  }
  // The way out of full screen that every program has, whatever it is bound to.
  if (IsFullScreen() && event.GetKeyCode() == WXK_ESCAPE) {
    ToggleFullScreen();
    return;
  }
  switch (PressKey(m_refresh->JoypadState(), m_keyBindings, event.GetKeyCode())) {
    case SpecialFunction::None: event.Skip(); break;
    case SpecialFunction::Pause: TogglePause(); break;
    case SpecialFunction::SaveState: SaveState(); break;
    case SpecialFunction::LoadState: LoadState(); break;
    case SpecialFunction::Turbo: m_refresh->SetTurbo(true); break;
    case SpecialFunction::IncSlot: SelectSlot(NextSlot(m_slot)); break;
    case SpecialFunction::DecSlot: SelectSlot(PreviousSlot(m_slot)); break;
    case SpecialFunction::Rewind: SetRewinding(true); break;
  }
}

void MainWindow::OnKeyUp(wxKeyEvent& event) {
  switch (ReleaseKey(m_refresh->JoypadState(), m_keyBindings, event.GetKeyCode())) {
    case SpecialFunction::Turbo: m_refresh->SetTurbo(false); break;
    case SpecialFunction::Rewind: SetRewinding(false); break;
    default: break;
  }
}

void MainWindow::TogglePause() {
  m_refresh->TogglePauseKey();
  ShowRunState();
}

// Key repeats arrive while the key is held: only a change is shown.
void MainWindow::SetRewinding(bool rewinding) {
  if (m_refresh->IsRewinding() == rewinding) return;
  m_refresh->SetRewinding(rewinding);
  ShowRunState();
}

void MainWindow::SaveState() {
  const std::optional<std::string> status = ReachGame([this](GameBoy& game_boy) -> std::string {
    if (!m_refresh->SavesAllowedLocked()) return kSavesOffStatus;
    const WriteResult state = state_save(game_boy.machine, m_slot);
    return state_save_status(state, m_refresh->SaveBatteryLocked());
  });
  if (status) SetStatusText(wxString::FromUTF8(*status));
}

void MainWindow::LoadState() {
  const std::optional<StateLoadResult> loaded = ReachGame([this](GameBoy& game_boy) {
    FinishRecordingLocked(game_boy);
    return m_refresh->LoadStateLocked(game_boy, m_slot).result;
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
  m_refresh->WithGame([this](GameBoy& game_boy) { FinishRecordingLocked(game_boy); });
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
  // The screen's size is not ours to snap.
  if (IsFullScreen()) {
    m_canvas->SetSize(client);
    return;
  }
  // No larger than the screen can show; and GTK keeps the window as wide as
  // its menu bar: snapping below that would ask for a size it refuses, over
  // and over.
  const ClientSize largest = LargestClientSize(AvailableClientSize());
  const ClientSize snapped = SnapClientSize({std::min(client.x, largest.width), std::min(client.y, largest.height)});
  const wxSize least = GetMinClientSize();
  const ClientSize wanted{std::max(snapped.width, least.x), std::max(snapped.height, least.y)};
  if (wanted != ClientSize{client.x, client.y}) SetClientSize(wanted.width, wanted.height);
  m_canvas->SetSize(GetClientSize());
}

void MainWindow::OnActivate(wxActivateEvent& event) {
  if (event.GetActive()) {
    m_canvas->SetFocus();
  } else {
    ReleaseInputs();
  }
  event.Skip();
}

void MainWindow::OnMenuOpen(wxMenuEvent& event) {
  ReleaseInputs();
  UpdateSlotMenu();
  event.Skip();
}

void MainWindow::ReleaseInputs() {
  m_refresh->ReleaseAllInput();
  m_controllerInput->Forget();
  ShowRunState();
}

void MainWindow::OnControllerTimer(wxTimerEvent&) { PollControllers(); }

// The timer's pace follows what the poll found: a controller plugged in or
// pulled out changes it.
void MainWindow::PollControllers() {
  m_controllerInput->Poll(IsActive());
  const int interval = static_cast<int>(m_controllerInput->PollInterval().count());
  if (!m_controllerTimer.IsRunning() || m_controllerTimer.GetInterval() != interval) m_controllerTimer.Start(interval);
}

void MainWindow::OnQuit(wxCommandEvent&) { Close(); }

void MainWindow::OnOpenRom(wxCommandEvent&) { SelectRom(); }

void MainWindow::OnConfig(wxCommandEvent&) {
  ReleaseInputs();
  const PauseHold hold(*m_refresh);
  ConfigDialog dialog(this, &m_keyBindings);
  // The rewind key is kept with the settings, config.cfg holding the others.
  if (dialog.ShowModal() == wxID_OK) StoreSettings();
}

void MainWindow::OnReloadRom(wxCommandEvent&) {
  if (!m_refresh->IsRunning()) return;
  if (const std::optional<std::string> path = ReachGame(rom_path_of)) OpenRom(*path);
}

// Checked, the scene the game shows now, so that a game that stays on one
// scene for long (or changes scenes by fading) is not silent until the next.
void MainWindow::OnShowScene(wxCommandEvent&) {
  if (!m_viewMenu->IsChecked(ID_SHOW_SCENE)) {
    SetStatusText("");
    return;
  }
  const auto status = ReachGame(current_scene_status);
  if (status) SetStatusText(status->has_value() ? wxString(**status) : wxString("No scene checksum yet"));
}

void MainWindow::OnAbout(wxCommandEvent&) {
  ReleaseInputs();
  const PauseHold hold(*m_refresh);
  wxMessageBox(AboutText(KeyBindings{}), "About Vantor", wxOK | wxICON_INFORMATION, this);
}

void MainWindow::OnScreenshot(wxCommandEvent&) { TakeScreenshot(); }

void MainWindow::TakeScreenshot() {
  const std::optional<std::string> rom = ReachGame(rom_path_of);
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

void MainWindow::OnFullScreen(wxCommandEvent&) { ToggleFullScreen(); }

// Menu bar and status bar go too: the screen is the picture's alone. F11
// still reaches the window, and brings back the window as it was.
void MainWindow::ToggleFullScreen() {
  const bool full = !IsFullScreen();
  ShowFullScreen(full, wxFULLSCREEN_ALL);
  m_viewMenu->Check(ID_FULLSCREEN, full);
  m_canvas->Refresh(false);
}

void MainWindow::OnMute(wxCommandEvent&) {
  const bool muted = m_viewMenu->IsChecked(ID_MUTE);
  m_refresh->SetMuted(muted);
  SetStatusText(muted ? "Mute" : "Sound on");
}

void MainWindow::OnRecent(wxCommandEvent& event) { OpenRecent(static_cast<size_t>(event.GetId() - ID_RECENT_FIRST)); }

void MainWindow::OnDropFiles(wxDropFilesEvent& event) {
  std::vector<std::string> paths;
  for (int index = 0; index < event.GetNumberOfFiles(); ++index) {
    paths.emplace_back(event.GetFiles()[index].fn_str());
  }
  if (const std::optional<std::string> rom = FirstRom(paths)) OpenRom(*rom);
}

}  // namespace vantor

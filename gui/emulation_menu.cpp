// The Emulation menu (pause, reset, save states and their slots, the
// fast-forward speed), the View menu's sizes and aspect ratio, what the
// window says of the game's state, and the settings file behind them.
#include <cairo.h>
#include <wx/accel.h>
#include <wx/display.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "frontend/input/key_dispatch.h"
#include "frontend/input/key_names.h"
#include "frontend/texts/window_texts.h"
#include "gui/main_window.h"
#include "gui/status_bar.h"

namespace vantor {

namespace {

wxString SpeedLabel(int speed) {
  return speed == kUnlimitedSpeed ? _("&Unlimited") : wxString::Format(_("&%dx"), speed);
}

int SpeedIndex(int speed) {
  const auto* found = std::find(std::begin(kFastForwardSpeeds), std::end(kFastForwardSpeeds), speed);
  return static_cast<int>(found - std::begin(kFastForwardSpeeds));
}

}  // namespace

// The keys of these commands are the rebindable ones of the key dialog: the
// items show them (UpdateMenuKeys), and the picture takes them before the
// menus would, so that each press acts once.
wxMenu* MainWindow::CreateEmulationMenu() {
  auto* menu = new wxMenu;
  menu->AppendCheckItem(ID_PAUSE, _("&Pause"), _("Hold the game, or let it go on"));
  menu->Append(ID_RESET, _("&Reset"), _("Start the game again; its battery file is written first"));
  menu->AppendCheckItem(ID_HARDWARE_EXACT, _("&Hardware-exact emulation"),
                        _("Run this game as the console does (processor, interrupts, timers, cartridges) from its "
                          "next reset; before any game, the games not yet chosen"));
  menu->Append(ID_CHEATS, _("Chea&ts..."), _("Add, name, switch on and off or remove the game's cheat codes"));
  menu->AppendSeparator();
  menu->Append(ID_SAVE_STATE, _("&Save State"), _("Save the game's state in the current slot"));
  menu->Append(ID_LOAD_STATE, _("&Load State"), _("Go back to the state in the current slot"));
  m_slotMenu = new wxMenu;
  for (int slot = 0; slot < kStateSlots; ++slot) {
    m_slotMenu->AppendRadioItem(ID_SLOT_FIRST + slot, wxString::FromUTF8(SlotMenuLabel(slot, std::nullopt)));
  }
  menu->AppendSubMenu(m_slotMenu, _("Sl&ot"), _("The slot states are saved in and loaded from"));
  menu->Append(ID_NEXT_SLOT, _("&Next Slot"), _("Save and load states in the next slot"));
  menu->Append(ID_PREVIOUS_SLOT, _("Pre&vious Slot"), _("Save and load states in the previous slot"));
  auto* speeds = new wxMenu;
  for (size_t index = 0; index < std::size(kFastForwardSpeeds); ++index) {
    speeds->AppendRadioItem(ID_SPEED_FIRST + static_cast<int>(index), SpeedLabel(kFastForwardSpeeds[index]));
  }
  menu->AppendSubMenu(speeds, _("&Fast-forward speed"), _("How fast the game runs while the Turbo key is held"));
  return menu;
}

wxMenu* MainWindow::CreateSizeMenu() {
  auto* menu = new wxMenu;
  for (int scale = kMinWindowScale; scale <= kMaxWindowScale; ++scale) {
    menu->Append(ID_SIZE_FIRST + scale - kMinWindowScale, wxString::Format(_("&%dx"), scale));
  }
  return menu;
}

void MainWindow::UpdateMenuKeys() {
  const std::pair<int, int32_t> keys[] = {
      {ID_PAUSE, m_keyBindings.pause},           {ID_SAVE_STATE, m_keyBindings.saveState},
      {ID_LOAD_STATE, m_keyBindings.loadState},  {ID_NEXT_SLOT, m_keyBindings.incSlot},
      {ID_PREVIOUS_SLOT, m_keyBindings.decSlot},
  };
  for (const auto& [id, code] : keys) {
    // A code that no key produces has nothing to show.
    wxAcceleratorEntry key(wxACCEL_NORMAL, code > 0 ? code : 0, id);
    m_menuBar->FindItem(id)->SetAccel(key.IsOk() ? &key : nullptr);
  }
}

void MainWindow::ApplySettings() {
  m_keyBindings.rewind = m_settings.rewindKey;
  UpdateMenuKeys();
  m_refresh->SetFastForwardSpeed(m_settings.fastForwardSpeed);
  m_menuBar->Check(ID_SPEED_FIRST + SpeedIndex(m_settings.fastForwardSpeed), true);
  m_viewMenu->Check(ID_KEEP_ASPECT, m_settings.keepAspectRatio);
  m_emulationMenu->Check(ID_HARDWARE_EXACT, m_settings.hardwareExact);
  m_viewMenu->Check(ID_LCD_GHOSTING, m_settings.lcdGhosting);
  m_refresh->SetGhosting(m_settings.lcdGhosting);
  m_refresh->SetProfileChooser([this](const std::optional<GameIdentity>& game) {
    return ChosenHardwareExact(m_settings, game) ? EmulationProfile::kHardware : EmulationProfile::kSpecified;
  });
  UpdatePaletteMenu();
}

EmulationProfile MainWindow::ChosenProfile() const {
  return ChosenHardwareExact(m_settings, m_game) ? EmulationProfile::kHardware : EmulationProfile::kSpecified;
}

void MainWindow::StoreSettings() {
  m_settings.rewindKey = m_keyBindings.rewind;
  if (SaveSettings(m_settings, m_settingsPath)) {
    m_messages.Withdraw(StatusTopic::Settings);
    RefreshStatusMessage();
    return;
  }
  ShowLasting(wxString::Format(_("Could not save the settings to %s"), wxString::FromUTF8(m_settingsPath)),
              StatusTopic::Settings);
}

void MainWindow::ShowRunState() {
  const bool paused = m_refresh->IsPausedByKey();
  SetTitle(wxString::FromUTF8(WindowTitle(m_romPath, paused)));
  const RunState state = CurrentRunState(m_refresh->IsRewinding(), paused, m_refresh->IsTurbo());
  m_statusBar->SetMark(StatusBar::kRunState, wxString::FromUTF8(RunStateMark(state)), RunStateMeaning(state));
  m_statusBar->SetMark(StatusBar::kProfile,
                       wxString::FromUTF8(ProfileFieldText(m_refresh->IsRunning(), m_refresh->RunningProfile())),
                       _("Hardware-exact emulation: the game runs as on the console"));
  m_emulationMenu->Check(ID_PAUSE, paused);
  const bool game = m_refresh->IsRunning();
  for (const int id :
       {ID_RELOAD_ROM, ID_RESET, ID_SCREENSHOT, ID_SAVE_STATE, ID_LOAD_STATE, ID_CHEATS, ID_RECORD_CLIP}) {
    m_menuBar->Enable(id, game);
  }
}

wxString MainWindow::RunStateMeaning(RunState state) const {
  switch (state) {
    case RunState::Paused:
      return wxString::Format(_("The game is paused: %s lets it go on"), KeyName(m_keyBindings.pause));
    case RunState::Rewinding: return _("The game runs backwards while the key is held");
    case RunState::FastForward: return _("The game runs fast while the Turbo key is held");
    case RunState::Playing: break;
  }
  return "";
}

// Looked at each time a menu opens; a game busy in a script's box keeps the
// labels it had.
void MainWindow::UpdateSlotMenu() {
  const auto saved = m_refresh->TryWithGame(kKeyWait, [](Console& console) {
    std::array<std::optional<std::time_t>, kStateSlots> times{};
    if (!console.has_game()) return times;
    for (int slot = 0; slot < kStateSlots; ++slot) times[slot] = FileSavedAt(console.state_path(slot));
    return times;
  });
  if (!saved) return;
  for (int slot = 0; slot < kStateSlots; ++slot) {
    m_slotMenu->SetLabel(ID_SLOT_FIRST + slot, wxString::FromUTF8(SlotMenuLabel(slot, (*saved)[slot])));
  }
}

void MainWindow::OnPause(wxCommandEvent&) { TogglePause(); }

void MainWindow::OnReset(wxCommandEvent&) { ResetGame(); }

void MainWindow::OnSaveStateItem(wxCommandEvent&) { SaveState(); }

void MainWindow::OnLoadStateItem(wxCommandEvent&) { LoadState(); }

void MainWindow::OnSlotItem(wxCommandEvent& event) { SelectSlot(event.GetId() - ID_SLOT_FIRST); }

void MainWindow::OnNextSlot(wxCommandEvent&) { SelectSlot(NextSlot(m_slot)); }

void MainWindow::OnPreviousSlot(wxCommandEvent&) { SelectSlot(PreviousSlot(m_slot)); }

void MainWindow::OnSpeedItem(wxCommandEvent& event) {
  m_settings.fastForwardSpeed = kFastForwardSpeeds[event.GetId() - ID_SPEED_FIRST];
  m_refresh->SetFastForwardSpeed(m_settings.fastForwardSpeed);
  StoreSettings();
}

void MainWindow::OnKeepAspect(wxCommandEvent&) {
  m_settings.keepAspectRatio = m_viewMenu->IsChecked(ID_KEEP_ASPECT);
  m_canvas->Refresh(false);
  StoreSettings();
}

// The running game keeps its rules: changing them under it would be a
// different console in the middle of a frame's work. The choice is the
// running game's own; before any game, the default of the games not yet
// chosen.
void MainWindow::OnHardwareExact(wxCommandEvent&) {
  const bool exact = m_emulationMenu->IsChecked(ID_HARDWARE_EXACT);
  if (m_game) {
    m_settings.games[*m_game].hardwareExact = exact;
  } else {
    m_settings.hardwareExact = exact;
  }
  StoreSettings();
  if (m_refresh->IsRunning() && m_refresh->RunningProfile() != ChosenProfile()) {
    ShowNotice(_("The new rules apply from the next game opened or reset"), StatusTopic::Profile);
  }
}

// Looked at each time a menu opens: the window may have moved to another screen.
void MainWindow::UpdateSizeMenu() {
  const ClientSize available = AvailableClientSize();
  for (int scale = kMinWindowScale; scale <= kMaxWindowScale; ++scale) {
    m_menuBar->Enable(ID_SIZE_FIRST + scale - kMinWindowScale, ScaleFits(scale, available));
  }
}

void MainWindow::OnSizeItem(wxCommandEvent& event) {
  if (IsFullScreen()) ToggleFullScreen();
  if (IsMaximized()) Maximize(false);
  const ClientSize size = ScaledClientSize(event.GetId() - ID_SIZE_FIRST + kMinWindowScale, AvailableClientSize());
  SetClientSize(size.width, size.height);
}

// The free area of the screen the window is on, less what the window
// itself takes around its client area (title, menu bar, status bar).
ClientSize MainWindow::AvailableClientSize() const {
  const wxRect area = WorkArea();
  const wxSize frame = GetSize() - GetClientSize();
  return {area.width - frame.x, area.height - frame.y};
}

// The part of the screen the window is on that windows may use (without
// the desktop's panels).
wxRect MainWindow::WorkArea() const {
  const int display = wxDisplay::GetFromWindow(this);
  return wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
}

// With four menus the bar is wider than the picture at its smallest.
int MainWindow::MenuBarWidth() const { return m_menuBar->GetBestSize().x; }

// Before the first game, the window says how to get one, at its top: the
// middle stays black, as a game's first picture starts out.
void MainWindow::PaintEmptyWindow(cairo_t* context, const wxSize& size) {
  const std::array<wxScopedCharBuffer, 3> lines = {_("No game loaded").utf8_str(),
                                                   _("File > Open ROM (Ctrl+O)").utf8_str(),
                                                   _("or drop a .gb file here").utf8_str()};
  constexpr double kFontSize = 12;
  constexpr double kLineHeight = 17;
  cairo_save(context);
  cairo_set_source_rgb(context, 0, 0, 0);
  cairo_paint(context);
  cairo_set_source_rgb(context, 0.85, 0.85, 0.85);
  cairo_select_font_face(context, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(context, kFontSize);
  constexpr double top = 20;
  for (size_t line = 0; line < lines.size(); ++line) {
    cairo_text_extents_t extents{};
    cairo_text_extents(context, lines[line].data(), &extents);
    cairo_move_to(context, (size.x - extents.width) / 2 - extents.x_bearing, top + kLineHeight * line);
    cairo_show_text(context, lines[line].data());
  }
  cairo_restore(context);
}

}  // namespace vantor

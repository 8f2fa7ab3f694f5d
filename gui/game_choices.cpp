// What the player chooses for each game: the rules it runs by, offered in
// an info bar when the default rules notice that the game may need the
// hardware-exact ones, and the palette of a game without a script, from
// the presets or the custom dialog.
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stockitem.h>

#include <set>

#include "gui/main_window.h"
#include "gui/offer_bar.h"
#include "gui/palette_dialog.h"

namespace vantor {

namespace {

// Each label with a mnemonic of its own where it has a letter no label
// before it took, so that every entry of a menu of names can be typed.
std::vector<wxString> WithMnemonics(const std::vector<wxString>& labels) {
  std::set<wxUniChar> taken;
  std::vector<wxString> marked;
  for (const wxString& label : labels) {
    wxString with = label;
    for (size_t at = 0; at < label.length(); ++at) {
      const wxUniChar letter = wxString(label[at]).Lower()[0];
      if (!wxIsalpha(letter) || !taken.insert(letter).second) continue;
      with = label.substr(0, at) + "&" + label.substr(at);
      break;
    }
    marked.push_back(with);
  }
  return marked;
}

std::vector<wxString> PaletteMenuLabels() {
  std::vector<wxString> labels;
  for (const PalettePreset& preset : palette_presets()) labels.push_back(wxGetTranslation(preset.label));
  labels.push_back(_("Custom..."));
  return WithMnemonics(labels);
}

}  // namespace

wxMenu* MainWindow::CreatePaletteMenu() {
  auto* menu = new wxMenu;
  const std::vector<wxString> labels = PaletteMenuLabels();
  for (size_t index = 0; index < kPalettePresetCount; ++index) {
    menu->AppendRadioItem(ID_PALETTE_FIRST + static_cast<int>(index), labels[index]);
  }
  menu->AppendRadioItem(ID_PALETTE_CUSTOM, labels.back(),
                        _("Choose the four colours of the background and of each sprite palette"));
  return menu;
}

void MainWindow::CreateInfoBar() {
  m_infoBar = new OfferBar(this);
  m_infoBar->AddButton(ID_USE_HARDWARE, _("&Use it for this game"));
  m_infoBar->AddButton(wxID_CLOSE, wxGetStockLabel(wxID_CLOSE));
  m_infoBar->Bind(wxEVT_BUTTON, &MainWindow::OnUseHardwareProfile, this, ID_USE_HARDWARE);
  m_infoBar->Bind(wxEVT_BUTTON, &MainWindow::OnInfoBarClose, this, wxID_CLOSE);
  auto* layout = new wxBoxSizer(wxVERTICAL);
  layout->Add(m_infoBar, 0, wxEXPAND);
  layout->Add(m_canvas, 1, wxEXPAND);
  SetSizer(layout);
}

int MainWindow::InfoBarHeight() const { return m_infoBar->ShownHeight(); }

// The window grows by the bar, and shrinks back when it goes: the picture
// keeps its whole multiple of the screen (OnSize).
void MainWindow::OfferHardwareProfile(const GameIdentity& game) {
  const auto chosen = m_settings.games.find(game);
  if (m_game != game || (chosen != m_settings.games.end() && chosen->second.hardwareExact)) return;
  m_infoBar->ShowOffer(_("This game may need Hardware-exact emulation"));
  // Full screen is the picture's alone: the offer waits for the window.
  if (IsFullScreen()) m_infoBar->Hide();
  SendSizeEvent();
}

void MainWindow::HideInfoBar() {
  if (!m_infoBar->HasOffer()) return;
  m_infoBar->Withdraw();
  SendSizeEvent();
  m_canvas->SetFocus();
}

void MainWindow::OnInfoBarClose(wxCommandEvent&) { HideInfoBar(); }

// Kept for the game before it starts again by the rules it asked for.
void MainWindow::OnUseHardwareProfile(wxCommandEvent&) {
  HideInfoBar();
  if (!m_game) return;
  m_settings.games[*m_game].hardwareExact = true;
  StoreSettings();
  m_emulationMenu->Check(ID_HARDWARE_EXACT, true);
  ResetGame();
}

void MainWindow::ShowGameChoicesLocked(Console& console) {
  m_game = console.game_identity();
  HideInfoBar();
  m_emulationMenu->Check(ID_HARDWARE_EXACT, ChosenHardwareExact(m_settings, m_game));
  m_refresh->SetPaletteLocked(console, ChosenPalette(m_settings, m_game).Colours());
  m_scriptColours = console.script_report().active;
  UpdatePaletteMenu();
}

void MainWindow::UpdatePaletteMenu() {
  m_viewMenu->SetLabel(ID_PALETTE, m_scriptColours ? _("&Palette (the game's script colours it)") : _("&Palette"));
  m_viewMenu->Enable(ID_PALETTE, !m_scriptColours);
  const PaletteChoice chosen = ChosenPalette(m_settings, m_game);
  const auto presets = palette_presets();
  int checked = ID_PALETTE_CUSTOM;
  for (size_t index = 0; index < presets.size(); ++index) {
    if (chosen.preset == presets[index].name) checked = ID_PALETTE_FIRST + static_cast<int>(index);
  }
  m_viewMenu->Check(checked, true);
}

// Before any game, the choice is the default of the games not yet chosen.
void MainWindow::ChoosePalette(const PaletteChoice& choice) {
  if (m_game) {
    m_settings.games[*m_game].palette = choice;
  } else {
    m_settings.palette = choice;
  }
  StoreSettings();
  ReachGame([this, colours = choice.Colours()](Console& console) {
    m_refresh->SetPaletteLocked(console, colours);
    return true;
  });
  UpdatePaletteMenu();
}

void MainWindow::OnPaletteItem(wxCommandEvent& event) {
  ChoosePalette(PaletteChoice{palette_presets()[static_cast<size_t>(event.GetId() - ID_PALETTE_FIRST)].name, {}});
}

// Cancelled, the menu shows the palette in force again.
void MainWindow::OnCustomPalette(wxCommandEvent&) {
  ReleaseInputs();
  const PauseHold hold(*m_refresh);
  PaletteDialog dialog(this, ChosenPalette(m_settings, m_game).Colours());
  if (dialog.ShowModal() == wxID_OK) {
    ChoosePalette(CustomPalette(dialog.Colours()));
  } else {
    UpdatePaletteMenu();
  }
}

}  // namespace vantor

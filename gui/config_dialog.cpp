#include "gui/config_dialog.h"

#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <span>

#include "frontend/input/key_clashes.h"
#include "frontend/input/key_names.h"
#include "frontend/input/toolkit_keys.h"

namespace vantor {

// The front end keeps the toolkit's key codes without including the toolkit.
static_assert(wxk::kBack == WXK_BACK && wxk::kReturn == WXK_RETURN);
static_assert(wxk::kNumpad0 == WXK_NUMPAD0 && wxk::kF1 == WXK_F1 && wxk::FunctionKey(24) == WXK_F24);

// One cell of a layout grid: a key button, a label under a button, or an
// empty spacer.
struct KeyGridCell {
  enum Kind { Spacer, Button, Label } kind;
  int binding;
  const char* label;
};

namespace {

constexpr KeyGridCell S{KeyGridCell::Spacer, 0, nullptr};
constexpr KeyGridCell B(int binding) { return {KeyGridCell::Button, binding, nullptr}; }
constexpr KeyGridCell L(const char* label) { return {KeyGridCell::Label, 0, label}; }

// The eight buttons drawn as a Game Boy: the pad on the left, B left of A on
// the right, Select left of Start at the bottom, each label under its button.
const KeyGridCell kGameBoyCells[] = {
    S,
    B(kKeyUp),
    S,
    S,
    S,
    S,
    S,
    S,
    L("Up"),
    S,
    S,
    S,
    S,
    S,
    B(kKeyLeft),
    S,
    B(kKeyRight),
    S,
    S,
    B(kKeyB),
    B(kKeyA),
    L("Left"),
    S,
    L("Right"),
    S,
    S,
    L("B"),
    L("A"),
    S,
    B(kKeyDown),
    S,
    S,
    S,
    S,
    S,
    S,
    L("Down"),
    S,
    S,
    S,
    S,
    S,
    S,
    S,
    S,
    B(kKeySelect),
    B(kKeyStart),
    S,
    S,
    S,
    S,
    S,
    L("Select"),
    L("Start"),
};

const KeyGridCell kSpecialCells[] = {
    B(kKeyTurbo),     B(kKeyPause),     B(kKeyRewind),  S,
    L("Turbo"),       L("Pause"),       L("Rewind"),    S,
    B(kKeySaveState), B(kKeyLoadState), B(kKeyIncSlot), B(kKeyDecSlot),
    L("Save State"),  L("Load State"),  L("Inc Slot"),  L("Dec Slot"),
};

constexpr int kSpacerSize = 5;

// The key's name with the code config.cfg keeps for it. A key that another
// action shares gets a mark after it, so that both buttons show the clash at
// a glance; the tooltip names the actions.
wxString KeyButtonLabel(int32_t code, bool clashing) {
  const wxString label = wxString::FromUTF8(KeyLabel(code));
  return clashing ? label + " !" : label;
}

wxString ClashList(const KeyBindings& keys) {
  wxString text;
  for (const std::string& line : DescribeClashes(keys)) text += "\n" + wxString::FromUTF8(line);
  return text;
}

wxStaticBoxSizer* AddGroup(wxWindow* dialog, wxSizer* top, const wxString& label) {
  auto* box = new wxStaticBox(dialog, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "groupBox");
  auto* sizer = new wxStaticBoxSizer(box, wxVERTICAL);
  top->Add(sizer, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
  return sizer;
}

}  // namespace

wxIMPLEMENT_CLASS(ConfigDialog, wxDialog);
wxIMPLEMENT_CLASS(CaptureDialog, wxDialog);
wxIMPLEMENT_CLASS(CapturePanel, wxPanel);

wxBEGIN_EVENT_TABLE(ConfigDialog, wxDialog) EVT_BUTTON(kKeyUp, ConfigDialog::OnKeyButton)
    EVT_BUTTON(kKeyDown, ConfigDialog::OnKeyButton) EVT_BUTTON(kKeyLeft, ConfigDialog::OnKeyButton)
        EVT_BUTTON(kKeyRight, ConfigDialog::OnKeyButton) EVT_BUTTON(kKeyA, ConfigDialog::OnKeyButton)
            EVT_BUTTON(kKeyB, ConfigDialog::OnKeyButton) EVT_BUTTON(kKeyStart, ConfigDialog::OnKeyButton)
                EVT_BUTTON(kKeySelect, ConfigDialog::OnKeyButton) EVT_BUTTON(kKeyPause, ConfigDialog::OnKeyButton)
                    EVT_BUTTON(kKeySaveState, ConfigDialog::OnKeyButton)
                        EVT_BUTTON(kKeyLoadState, ConfigDialog::OnKeyButton)
                            EVT_BUTTON(kKeyTurbo, ConfigDialog::OnKeyButton) EVT_BUTTON(kKeyIncSlot,
                                                                                        ConfigDialog::OnKeyButton)
                                EVT_BUTTON(kKeyDecSlot, ConfigDialog::OnKeyButton) EVT_BUTTON(kKeyRewind,
                                                                                              ConfigDialog::OnKeyButton)
                                    EVT_BUTTON(ConfigDialog::ID_BUTTON_SAVE, ConfigDialog::OnSave)
                                        EVT_BUTTON(ConfigDialog::ID_BUTTON_DEFAULT, ConfigDialog::OnDefault)
                                            EVT_BUTTON(ConfigDialog::ID_BUTTON_CANCEL, ConfigDialog::OnCancel)
                                                wxEND_EVENT_TABLE()

                                                    wxBEGIN_EVENT_TABLE(CaptureDialog, wxDialog)
                                                        EVT_CLOSE(CaptureDialog::OnClose) wxEND_EVENT_TABLE()

                                                            wxBEGIN_EVENT_TABLE(CapturePanel, wxPanel)
                                                                EVT_KEY_DOWN(CapturePanel::OnKeyDown)
                                                                    EVT_PAINT(CapturePanel::OnPaint) wxEND_EVENT_TABLE()

                                                                        ConfigDialog::ConfigDialog(wxWindow* parent,
                                                                                                   KeyBindings* target)
    : wxDialog(parent, wxID_ANY, _("Input Settings"), wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog"),
      m_target(target) {
  CreateControls();
  // Escape, and the close box, act as Cancel.
  SetEscapeId(ID_BUTTON_CANCEL);
  GetSizer()->SetSizeHints(this);
  Centre(wxBOTH);
}

void ConfigDialog::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);

  auto* game_boy = new wxFlexGridSizer(8, 7, 0, 0);
  wxStaticBoxSizer* game_boy_group = AddGroup(this, top, _("Game-Boy Keys"));
  game_boy_group->Add(game_boy, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 0);
  AddCells(game_boy_group->GetStaticBox(), game_boy, kGameBoyCells, 0);

  auto* specials = new wxFlexGridSizer(4, 4, 0);
  wxStaticBoxSizer* specials_group = AddGroup(this, top, _("Specials Keys"));
  specials_group->Add(specials, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 0);
  AddCells(specials_group->GetStaticBox(), specials, kSpecialCells, 5);

  auto* row = new wxBoxSizer(wxHORIZONTAL);
  top->Add(row, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 5);
  m_defaultButton = new wxButton(this, ID_BUTTON_DEFAULT, _("De&fault"), wxDefaultPosition, wxDefaultSize, 0,
                                 wxDefaultValidator, "button");
  m_saveButton =
      new wxButton(this, ID_BUTTON_SAVE, _("&Save"), wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
  m_cancelButton = new wxButton(this, ID_BUTTON_CANCEL, _("&Cancel"), wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "button");
  row->Add(m_defaultButton, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 30);
  row->Add(m_saveButton, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 2);
  row->Add(m_cancelButton, 0, wxLEFT | wxRIGHT | wxALIGN_CENTER_VERTICAL, 2);
}

// The cells' controls are children of their group's box: GTK gives a pointer
// over a control that merely lies on the box to the box, and the key
// buttons' tooltips would never show.
void ConfigDialog::AddCells(wxWindow* box, wxFlexGridSizer* grid, std::span<const KeyGridCell> cells,
                            int buttonBorder) {
  for (const KeyGridCell& cell : cells) {
    switch (cell.kind) {
      case KeyGridCell::Spacer: grid->Add(kSpacerSize, kSpacerSize, 0, wxALL | wxALIGN_CENTER, kSpacerSize); break;
      case KeyGridCell::Button:
        m_keyButtons[cell.binding] =
            new wxButton(box, cell.binding, "", wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
        grid->Add(m_keyButtons[cell.binding], 0, wxALL | wxALIGN_CENTER, buttonBorder);
        break;
      case KeyGridCell::Label:
        grid->Add(new wxStaticText(box, wxID_STATIC, _(cell.label), wxDefaultPosition, wxDefaultSize, 0, "staticText"),
                  0, wxALL | wxALIGN_CENTER, 0);
        break;
    }
  }
}

int ConfigDialog::ShowModal() {
  m_keys = *m_target;
  UpdateLabels();
  return wxDialog::ShowModal();
}

// The dialog was laid out with empty buttons: it grows to their labels, so
// that no button is cut off at its edge.
void ConfigDialog::UpdateLabels() {
  const std::array<bool, kKeyBindingCount> clashing = ClashingBindings(m_keys);
  for (int index = 0; index < kKeyBindingCount; ++index) SetKeyLabel(index, clashing[index]);
  GetSizer()->SetSizeHints(this);
}

void ConfigDialog::SetKeyLabel(int index, bool clashing) {
  m_keyButtons[index]->SetLabel(KeyButtonLabel(m_keys[index], clashing));
  m_keyButtons[index]->SetToolTip(clashing ? _("Shared with another action:") + ClashList(m_keys) : wxString());
  m_keyButtons[index]->SetForegroundColour(clashing ? *wxRED : wxNullColour);
}

// A new key may make or end a clash with any other button: all are labelled
// again.
void ConfigDialog::OnKeyButton(wxCommandEvent& event) {
  const int index = event.GetId();
  CaptureDialog capture(this);
  if (capture.ShowModal() != wxID_OK) return;
  m_keys[index] = capture.m_keyCode;
  UpdateLabels();
}

void ConfigDialog::OnDefault(wxCommandEvent&) {
  m_keys = KeyBindings{};
  UpdateLabels();
}

// A file that cannot be written loses the new keys only at exit: they hold in
// the window from now on, so no message is shown.
void ConfigDialog::OnSave(wxCommandEvent&) {
  if (!ClashesAccepted()) return;
  *m_target = m_keys;
  SaveKeyBindings(m_keys);
  EndModal(wxID_OK);
}

void ConfigDialog::OnCancel(wxCommandEvent&) { EndModal(wxID_CANCEL); }

// One key for two actions is nearly always a slip (only the first special
// function acts, or two buttons move together), but pressing two buttons
// with one key can be wanted: the user decides, going back by default.
bool ConfigDialog::ClashesAccepted() {
  if (DescribeClashes(m_keys).empty()) return true;
  wxMessageDialog question(this,
                           _("Some keys do more than one thing:") + ClashList(m_keys) +
                               _("\n\nGive each action a key of its own, or save the keys as they are?"),
                           _("Keys shared"), wxYES_NO | wxNO_DEFAULT | wxICON_WARNING);
  question.SetYesNoLabels(_("Save &anyway"), _("&Change keys"));
  return question.ShowModal() == wxID_YES;
}

CaptureDialog::CaptureDialog(wxWindow* parent)
    : wxDialog(parent, wxID_ANY, _("Waiting for input..."), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxWANTS_CHARS, "dialog") {
  auto* panel = new CapturePanel(this);
  SetClientSize(200, 100);
  Centre(wxBOTH);
  panel->SetFocus();
}

void CaptureDialog::OnClose(wxCloseEvent&) { EndModal(wxID_CANCEL); }

CapturePanel::CapturePanel(CaptureDialog* parent)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxWANTS_CHARS, "panel"), m_dialog(parent) {
  SetBackgroundColour(wxColour("white"));
}

// Every key is taken, modifiers pressed alone included (Shift gives 306),
// except Escape, which backs out as it does in every other dialog.
void CapturePanel::OnKeyDown(wxKeyEvent& event) {
  if (event.GetKeyCode() == WXK_ESCAPE) {
    m_dialog->EndModal(wxID_CANCEL);
    return;
  }
  m_dialog->m_keyCode = event.GetKeyCode();
  m_dialog->EndModal(wxID_OK);
}

void CapturePanel::OnPaint(wxPaintEvent&) {
  wxPaintDC dc(this);
  dc.DrawText(_("Press any key..."), 25, 40);
}

}  // namespace vantor

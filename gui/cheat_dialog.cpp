#include "gui/cheat_dialog.h"

#include <wx/button.h>
#include <wx/checklst.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <optional>
#include <utility>

namespace vantor {

namespace {

enum { ID_ADD = 1, ID_RENAME, ID_REMOVE };

wxString EntryLabel(const Cheat& cheat) {
  const wxString code = wxString::FromUTF8(cheat.code);
  if (cheat.name.empty()) return code;
  return wxString::FromUTF8(cheat.name) + "   " + code;
}

}  // namespace

CheatDialog::CheatDialog(wxWindow* parent, const wxString& game, CheatList cheats)
    : wxDialog(parent, wxID_ANY, wxString::Format(_("Cheats for %s"), game), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      m_cheats(std::move(cheats)) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_list = new wxCheckListBox(this, wxID_ANY, wxDefaultPosition, wxSize(360, 180));
  top->Add(m_list, 1, wxEXPAND | wxALL, 8);
  auto* fields = new wxFlexGridSizer(2, 4, 8);
  fields->AddGrowableCol(1);
  m_code = new wxTextCtrl(this, wxID_ANY);
  m_code->SetHint("ABC-DEF-GHI, ABC-DEF, 01VVAAAA");
  m_name = new wxTextCtrl(this, wxID_ANY);
  fields->Add(new wxStaticText(this, wxID_ANY, _("C&ode:")), 0, wxALIGN_CENTER_VERTICAL);
  fields->Add(m_code, 1, wxEXPAND);
  fields->Add(new wxStaticText(this, wxID_ANY, _("&Name:")), 0, wxALIGN_CENTER_VERTICAL);
  fields->Add(m_name, 1, wxEXPAND);
  top->Add(fields, 0, wxEXPAND | wxLEFT | wxRIGHT, 8);
  m_problem = new wxStaticText(this, wxID_ANY, "");
  m_problem->SetForegroundColour(*wxRED);
  top->Add(m_problem, 0, wxEXPAND | wxALL, 8);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->Add(new wxButton(this, ID_ADD, _("&Add")), 0, wxRIGHT, 4);
  buttons->Add(new wxButton(this, ID_RENAME, _("Re&name")), 0, wxRIGHT, 4);
  buttons->Add(new wxButton(this, ID_REMOVE, _("Re&move")), 0);
  top->Add(buttons, 0, wxLEFT | wxRIGHT, 8);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 8);
  SetSizerAndFit(top);
  Bind(wxEVT_BUTTON, &CheatDialog::OnAdd, this, ID_ADD);
  Bind(wxEVT_BUTTON, &CheatDialog::OnRename, this, ID_RENAME);
  Bind(wxEVT_BUTTON, &CheatDialog::OnRemove, this, ID_REMOVE);
  m_list->Bind(wxEVT_CHECKLISTBOX, &CheatDialog::OnToggled, this);
  m_list->Bind(wxEVT_LISTBOX, &CheatDialog::OnSelected, this);
  Fill();
  m_code->SetFocus();
}

void CheatDialog::Fill() {
  m_list->Clear();
  for (const Cheat& cheat : m_cheats.cheats) {
    const unsigned index = m_list->Append(EntryLabel(cheat));
    m_list->Check(index, cheat.enabled);
  }
}

void CheatDialog::OnAdd(wxCommandEvent&) {
  const std::optional<std::string> problem =
      AddCheat(m_cheats, std::string(m_code->GetValue().utf8_str()), std::string(m_name->GetValue().utf8_str()));
  if (problem) {
    m_problem->SetLabel(wxString::Format(_("Code refused: %s"), wxString::FromUTF8(*problem)));
    m_problem->Wrap(GetClientSize().x - 16);
    Layout();
    return;
  }
  m_problem->SetLabel("");
  m_code->Clear();
  m_name->Clear();
  Fill();
  m_code->SetFocus();
}

void CheatDialog::OnRename(wxCommandEvent&) {
  const int selected = m_list->GetSelection();
  if (selected == wxNOT_FOUND) return;
  m_cheats.cheats[static_cast<size_t>(selected)].name = std::string(m_name->GetValue().utf8_str());
  Fill();
  m_list->SetSelection(selected);
}

void CheatDialog::OnRemove(wxCommandEvent&) {
  const int selected = m_list->GetSelection();
  if (selected == wxNOT_FOUND) return;
  m_cheats.cheats.erase(m_cheats.cheats.begin() + selected);
  Fill();
}

void CheatDialog::OnToggled(wxCommandEvent& event) {
  const unsigned index = static_cast<unsigned>(event.GetInt());
  m_cheats.cheats[index].enabled = m_list->IsChecked(index);
}

// The name of the code chosen, ready to be changed.
void CheatDialog::OnSelected(wxCommandEvent& event) {
  m_name->SetValue(wxString::FromUTF8(m_cheats.cheats[static_cast<size_t>(event.GetInt())].name));
}

}  // namespace vantor

// Emulation > Cheats: the running game's codes, each with its name and a
// box that switches it on or off; codes are added, renamed and removed
// here. A code that cannot be used is refused with the reason, in the
// dialog itself, and nothing is added.
#pragma once

#include <wx/dialog.h>

#include "frontend/files/cheat_file.h"

class wxCheckListBox;
class wxCommandEvent;
class wxStaticText;
class wxTextCtrl;

namespace vantor {

class CheatDialog : public wxDialog {
 public:
  CheatDialog(wxWindow* parent, const wxString& game, CheatList cheats);

  // The list as the player left it (after OK).
  const CheatList& Cheats() const { return m_cheats; }

 private:
  void Fill();
  void OnAdd(wxCommandEvent& event);
  void OnRename(wxCommandEvent& event);
  void OnRemove(wxCommandEvent& event);
  void OnToggled(wxCommandEvent& event);
  void OnSelected(wxCommandEvent& event);

  CheatList m_cheats;
  wxCheckListBox* m_list = nullptr;
  wxTextCtrl* m_code = nullptr;
  wxTextCtrl* m_name = nullptr;
  wxStaticText* m_problem = nullptr;
};

}  // namespace vantor

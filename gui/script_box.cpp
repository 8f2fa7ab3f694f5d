#include "gui/script_box.h"

#include <wx/artprov.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

namespace vantor {

ScriptBox::ScriptBox(wxWindow* parent, MessageIcon icon, const wxString& title, const wxString& text,
                     std::function<void()> on_closed)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      m_onClosed(std::move(on_closed)) {
  const wxArtID art = icon == MessageIcon::Error ? wxART_ERROR : wxART_INFORMATION;
  auto* message = new wxBoxSizer(wxHORIZONTAL);
  message->Add(new wxStaticBitmap(this, wxID_ANY, wxArtProvider::GetBitmap(art, wxART_MESSAGE_BOX)), 0, wxALL, 10);
  message->Add(new wxStaticText(this, wxID_ANY, text), 1, wxALL | wxALIGN_CENTER_VERTICAL, 10);
  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(message, 1, wxEXPAND);
  top->Add(new wxButton(this, wxID_OK), 0, wxALL | wxALIGN_RIGHT, 10);
  SetSizerAndFit(top);
  SetEscapeId(wxID_OK);
  Bind(wxEVT_CLOSE_WINDOW, &ScriptBox::OnClose, this);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { Close(); }, wxID_OK);
  CentreOnParent();
}

void ScriptBox::OnClose(wxCloseEvent&) {
  if (m_onClosed) std::exchange(m_onClosed, nullptr)();
  Destroy();
}

}  // namespace vantor

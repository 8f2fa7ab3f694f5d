// One box of the colorization script: its icon, title and text and an OK
// button. It does not block the window behind it, which goes on repainting
// and taking keys and menus while the box waits to be closed.
#pragma once

#include <wx/dialog.h>

#include <functional>

#include "colorize/script_host.h"

namespace vantor {

class ScriptBox : public wxDialog {
 public:
  // on_closed runs once, when the box is closed by any means.
  ScriptBox(wxWindow* parent, MessageIcon icon, const wxString& title, const wxString& text,
            std::function<void()> on_closed);

 private:
  void OnClose(wxCloseEvent& event);

  std::function<void()> m_onClosed;
};

}  // namespace vantor

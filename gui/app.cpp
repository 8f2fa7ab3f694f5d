// The application object: builds the main window and, when a ROM path is
// given as the only argument, loads it as Open ROM would.
#include <wx/app.h>
#include <wx/msgdlg.h>

#include <exception>

#include "gui/main_window.h"

namespace vantor {

class MyApp : public wxApp {
 public:
  bool OnInit() override;
};

bool MyApp::OnInit() {
  if (argc > 2) {
    wxMessageBox("Usage: vantor [ROM]", "Error", wxOK | wxCENTRE);
    return false;
  }
  try {
    auto* window = new MainWindow();
    window->Show(true);
    // Once the window has come up: the game's script runs its init on
    // loading, and however long that takes, the window is there first.
    if (argc == 2) window->CallAfter([window, path = argv[1]] { window->OpenRom(path); });
  } catch (const std::exception& error) {
    wxMessageBox(error.what(), "Error", wxOK | wxCENTRE);
    return false;
  }
  return true;
}

}  // namespace vantor

wxIMPLEMENT_APP(vantor::MyApp);

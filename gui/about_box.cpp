// Help > About: what the program is and its default keys and controls.
#include <wx/msgdlg.h>

#include "gui/main_window.h"

namespace vantor {
namespace {

constexpr char kAboutText[] =
    "Vantor\n"
    "An emulator of the monochrome Game Boy (DMG).\n"
    "\n"
    "Default keys:\n"
    "W, S, A, D: Up, Down, Left, Right\n"
    "L: A    K: B    Enter: Start    Backspace: Select\n"
    "P: Pause    T: Turbo (while held)    R: Rewind (while held)\n"
    "F5: Save State    F6: Load State\n"
    "F8: Next slot    F7: Previous slot\n"
    "Ctrl+R: Reload ROM    Ctrl+K: Show scene checksum\n"
    "Ctrl+I: File > Record Input (the game starts again; again to stop)\n"
    "Ctrl+V: View > Video Memory\n"
    "\n"
    "Keys can be changed with File > Config.\n"
    "\n"
    "Game controllers, plugged in at any time:\n"
    "D-pad or left stick: the pad\n"
    "East button (B on an Xbox pad): A\n"
    "South button (A on an Xbox pad): B\n"
    "Start: Start    Back: Select\n"
    "Right shoulder: Turbo    Left shoulder: Rewind (while held)\n"
    "\n"
    "F11: View > Fullscreen (Esc leaves it)    Ctrl+M: View > Mute\n"
    "F12: File > Save Screenshot (a PNG beside the ROM)\n"
    "File > Open Recent: the last 8 games opened\n"
    "Drop a .gb file on the window to open it.\n"
    "\n"
    "A game's saved progress goes to its .sav file beside the ROM while\n"
    "it plays; the file it replaced is kept as .sav.bak.";

}  // namespace

void MainWindow::OnAbout(wxCommandEvent&) {
  ReleaseInputs();
  const PauseHold hold(*m_refresh);
  wxMessageBox(kAboutText, "About Vantor", wxOK | wxICON_INFORMATION, this);
}

}  // namespace vantor

// Keys and game controllers turned into buttons and the special functions
// (pause, turbo, rewind, states, slots), and what lets go of them when the
// window can no longer see a key go up.
#include "frontend/input/key_dispatch.h"
#include "gui/main_window.h"

namespace vantor {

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
  switch (PressKey(m_refresh->Pad(), m_keyBindings, event.GetKeyCode())) {
    case SpecialFunction::None: event.Skip(); break;
    case SpecialFunction::Pause: TogglePause(); break;
    case SpecialFunction::SaveState: SaveState(); break;
    case SpecialFunction::LoadState: LoadState(); break;
    case SpecialFunction::Turbo: SetTurbo(true); break;
    case SpecialFunction::IncSlot: SelectSlot(NextSlot(m_slot)); break;
    case SpecialFunction::DecSlot: SelectSlot(PreviousSlot(m_slot)); break;
    case SpecialFunction::Rewind: SetRewinding(true); break;
  }
}

void MainWindow::OnKeyUp(wxKeyEvent& event) {
  switch (ReleaseKey(m_refresh->Pad(), m_keyBindings, event.GetKeyCode())) {
    case SpecialFunction::Turbo: SetTurbo(false); break;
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

void MainWindow::SetTurbo(bool turbo) {
  if (m_refresh->IsTurbo() == turbo) return;
  m_refresh->SetTurbo(turbo);
  ShowRunState();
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
  UpdateSizeMenu();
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
  const bool turbo = m_refresh->IsTurbo();
  const bool rewinding = m_refresh->IsRewinding();
  m_controllerInput->Poll(IsActive());
  if (m_refresh->IsTurbo() != turbo || m_refresh->IsRewinding() != rewinding) ShowRunState();
  const int interval = static_cast<int>(m_controllerInput->PollInterval().count());
  if (!m_controllerTimer.IsRunning() || m_controllerTimer.GetInterval() != interval) m_controllerTimer.Start(interval);
}

}  // namespace vantor

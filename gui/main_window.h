// The application's one window: the Game Boy picture stretched over the
// client area, the menus, the status bar, and the keyboard turned into
// button states and special functions.
#pragma once

#include <wx/frame.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "frontend/key_bindings.h"
#include "frontend/picture.h"
#include "frontend/refresh_manager.h"

class wxMenu;
class wxMenuBar;
class wxStatusBar;

namespace vantor {

class MainWindow : public wxFrame, public FrameDisplay {
 public:
  // Throws std::runtime_error when the emulation thread cannot be started.
  MainWindow();

  // Loads a ROM as a confirmed Open ROM would.
  void OpenRom(const std::string& path);

  // Emulation thread: keeps the frame and asks the user-interface thread to
  // repaint.
  void ShowFrame(const uint32_t* frame_buffer) override;

 private:
  enum MenuId { ID_QUIT = 1, ID_OPEN_ROM = 2, ID_CONFIG = 3, ID_ABOUT = 4 };

  void CreateMenus();
  void OnPaint(wxPaintEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);
  void OnClose(wxCloseEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnActivate(wxActivateEvent& event);
  void OnQuit(wxCommandEvent& event);
  void OnOpenRom(wxCommandEvent& event);
  void OnConfig(wxCommandEvent& event);
  void OnAbout(wxCommandEvent& event);

  bool ConfirmExit();
  void TogglePause();
  void SaveState();
  void LoadState();
  void SelectSlot(int slot);
  // Makes the script's boxes real ones on screen.
  void ShowScriptMessagesNatively();

  // ROM selection: the file dialog, loads and battery saves, each under the
  // emulation lock; failures are shown in error boxes.
  void SelectRom();
  void SaveBattery();
  void ReplaceGame(GameBoy& game_boy, const std::string& path);

  Picture m_image;
  PictureRgb m_rgb{};
  int m_slot = 0;
  KeyBindings m_keyBindings;
  wxMenu* m_fileMenu = nullptr;
  wxMenu* m_helpMenu = nullptr;
  wxMenuBar* m_menuBar = nullptr;
  wxStatusBar* m_statusBar = nullptr;
  // GTK gives key events only to a window that can take the focus, which a
  // frame with no child is not: the picture lives in this child.
  wxWindow* m_canvas = nullptr;
  bool m_pausedByKey = false;
  // Set from a frame's repaint request until the repaint is carried out, so
  // that turbo cannot flood the event queue.
  std::atomic<bool> m_repaintPending{false};
  std::unique_ptr<RefreshManager> m_refresh;

  wxDECLARE_EVENT_TABLE();
};

}  // namespace vantor

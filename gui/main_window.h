// The application's one window: the Game Boy picture stretched over the
// client area, the menus, the status bar, and the keyboard turned into
// button states and special functions.
#pragma once

#include <wx/frame.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "frontend/key_bindings.h"
#include "frontend/picture.h"
#include "frontend/refresh_manager.h"
#include "frontend/script_messages.h"

class wxMenu;
class wxMenuBar;
class wxStatusBar;

namespace vantor {

class MainWindow : public wxFrame, public FrameDisplay {
 public:
  // Throws std::runtime_error when the emulation thread cannot be started.
  MainWindow();

  // Loads a ROM as a confirmed Open ROM would.
  void OpenRom(const wxString& path);

  // Emulation thread: keeps the frame and asks the user-interface thread to
  // repaint.
  void ShowFrame(const uint32_t* frame_buffer) override;

 private:
  enum MenuId { ID_QUIT = 1, ID_OPEN_ROM = 2, ID_CONFIG = 3, ID_ABOUT = 4 };
  // How long a key or a command waits for the console before the status bar
  // says the game is busy: several frames, less than a user notices.
  static constexpr std::chrono::milliseconds kKeyWait{100};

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
  // Makes the script's boxes real ones on screen, which never hold the window.
  void ShowScriptMessagesInBoxes();
  void ShowScriptBox(int id, MessageIcon icon, const std::string& title, const std::string& text);
  // Closing the program: the boxes go, and a script waiting for one goes on.
  void DismissScriptBoxes();
  // Shown in the status bar when the emulation thread keeps the console
  // longer than a key may wait: a script's box holds it.
  void ShowBusy();

  // ROM selection: the file dialog, loads and battery saves, each under the
  // emulation lock; failures are shown in error boxes.
  void SelectRom();
  void ReplaceGame(GameBoy& game_boy, const std::string& path);
  // The battery file as the program ends; false when the user would rather
  // go back to the game than lose its progress. Asks only when it may.
  bool SaveBatteryBeforeExit(bool may_ask);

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
  // Declared before the emulation thread's manager, which reaches it through
  // the script's boxes until it is stopped.
  std::unique_ptr<ScriptMessages> m_scriptMessages;
  std::map<int, wxWindow*> m_scriptBoxes;
  std::unique_ptr<RefreshManager> m_refresh;

  wxDECLARE_EVENT_TABLE();
};

}  // namespace vantor

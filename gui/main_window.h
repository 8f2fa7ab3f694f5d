// The application's one window: the Game Boy picture stretched over the
// client area, the menus, the status bar, and the keyboard turned into
// button states and special functions.
#pragma once

#include <wx/frame.h>
#include <wx/timer.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "frontend/emulation/refresh_manager.h"
#include "frontend/files/cheat_file.h"
#include "frontend/files/player_settings.h"
#include "frontend/files/recent_games.h"
#include "frontend/input/controller_input.h"
#include "frontend/input/key_bindings.h"
#include "frontend/picture/picture.h"
#include "frontend/picture/picture_scaler.h"
#include "frontend/picture/size_snap.h"
#include "frontend/texts/script_messages.h"
#include "frontend/texts/status_messages.h"
#include "frontend/texts/window_texts.h"
#include "persist/state.h"
#include "platform/game_controllers.h"

typedef struct _cairo cairo_t;

class wxDropFilesEvent;
class wxMenu;
class wxMenuEvent;
class wxMenuBar;

namespace vantor {

class OfferBar;
class StatusBar;
class VramInspector;

class MainWindow : public wxFrame, public FrameDisplay {
 public:
  // Throws std::runtime_error when the emulation thread cannot be started.
  MainWindow();

  // Loads a ROM as a confirmed Open ROM would; change says what for.
  void OpenRom(const std::string& path, GameChange change = GameChange::Open);

  // Emulation thread: keeps the frame and asks the user-interface thread to
  // repaint.
  void ShowFrame(const PictureRgb& picture) override;

  // The menus' commands; tests choose them by these.
  enum MenuId {
    ID_QUIT = 1,
    ID_OPEN_ROM = 2,
    ID_CONFIG = 3,
    ID_ABOUT = 4,
    ID_SCREENSHOT = 5,
    ID_FULLSCREEN = 6,
    ID_MUTE = 7,
    ID_RECENT = 8,
    ID_RELOAD_ROM = 9,
    ID_SHOW_SCENE = 10,
    ID_PAUSE = 11,
    ID_RESET = 12,
    ID_SAVE_STATE = 13,
    ID_LOAD_STATE = 14,
    ID_KEEP_ASPECT = 15,
    ID_HARDWARE_EXACT = 16,
    ID_NEXT_SLOT = 17,
    ID_PREVIOUS_SLOT = 18,
    ID_RECORD_INPUT = 30,
    ID_VIDEO_MEMORY = 31,
    ID_LCD_GHOSTING = 32,
    ID_CHEATS = 33,
    ID_RECORD_CLIP = 34,
    ID_PALETTE = 35,
    ID_PALETTE_CUSTOM = 36,
    ID_USE_HARDWARE = 37,   // the info bar's offer of the hardware-exact rules
    ID_RECENT_FIRST = 200,  // one id per entry of the recent games, newest first
    ID_RECENT_LAST = ID_RECENT_FIRST + kMaxRecentGames - 1,
    ID_SLOT_FIRST = 300,  // slots 0 to 9
    ID_SLOT_LAST = ID_SLOT_FIRST + kStateSlots - 1,
    ID_SPEED_FIRST = 320,  // one per fast-forward speed, in the order offered
    ID_SPEED_LAST = ID_SPEED_FIRST + static_cast<int>(std::size(kFastForwardSpeeds)) - 1,
    ID_SIZE_FIRST = 340,  // View > Size, x1 to x6
    ID_SIZE_LAST = ID_SIZE_FIRST + kMaxWindowScale - kMinWindowScale,
    ID_PALETTE_FIRST = 360,  // View > Palette, the presets in their order
    ID_PALETTE_LAST = ID_PALETTE_FIRST + static_cast<int>(kPalettePresetCount) - 1,
  };

 private:
  // How long a key or a command waits for the console before the status bar
  // says the game is busy: several frames, less than a user notices.
  static constexpr std::chrono::milliseconds kKeyWait{100};

  void CreateMenus();
  wxMenu* CreateFileMenu();
  wxMenu* CreateViewMenu();
  wxMenu* CreateEmulationMenu();
  wxMenu* CreateSizeMenu();
  wxMenu* CreatePaletteMenu();
  // The settings file, and what the window takes from it at start-up.
  void ApplySettings();
  // The rules the settings choose for the game at its next reset (for the
  // next game opened, before any).
  EmulationProfile ChosenProfile() const;
  void StoreSettings();
  void RefreshChangedRows();
  PictureRect PicturePlace() const;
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
  void OnReloadRom(wxCommandEvent& event);
  void OnShowScene(wxCommandEvent& event);
  void OnRecordInput(wxCommandEvent& event);
  void OnVideoMemory(wxCommandEvent& event);
  void OnScreenshot(wxCommandEvent& event);
  void OnFullScreen(wxCommandEvent& event);
  void OnMute(wxCommandEvent& event);
  void ShowNoSound();
  void OnRecent(wxCommandEvent& event);
  void OnPause(wxCommandEvent& event);
  void OnReset(wxCommandEvent& event);
  void OnSaveStateItem(wxCommandEvent& event);
  void OnLoadStateItem(wxCommandEvent& event);
  void OnSlotItem(wxCommandEvent& event);
  void OnNextSlot(wxCommandEvent& event);
  void OnPreviousSlot(wxCommandEvent& event);
  void OnSpeedItem(wxCommandEvent& event);
  void OnSizeItem(wxCommandEvent& event);
  void OnKeepAspect(wxCommandEvent& event);
  void OnHardwareExact(wxCommandEvent& event);
  void OnMenuOpen(wxMenuEvent& event);
  void OnLcdGhosting(wxCommandEvent& event);
  void OnCheats(wxCommandEvent& event);
  void OnRecordClip(wxCommandEvent& event);
  // A slot of the Slot menu pointed at: the picture shows its thumbnail
  // until the menu closes, since GTK's menus show no pictures of their own.
  void OnSlotHighlight(wxMenuEvent& event);
  void OnMenuClose(wxMenuEvent& event);
  void ShowSlotPreview(std::unique_ptr<PictureRgb> preview);
  void OnPaletteItem(wxCommandEvent& event);
  void OnCustomPalette(wxCommandEvent& event);
  void OnUseHardwareProfile(wxCommandEvent& event);
  void OnInfoBarClose(wxCommandEvent& event);
  void OnDropFiles(wxDropFilesEvent& event);
  void OnControllerTimer(wxTimerEvent& event);
  void PollControllers();

  bool ConfirmExit();
  // The client size, for the next run to start with.
  void KeepWindowSize();
  // Pad recording: the game starts again from its ROM; finishing writes the
  // recording beside the ROM and says so in the status bar.
  void StartRecording();
  void FinishRecordingLocked(Console& console);
  // The game's cheats from its file beside the ROM, right after its load;
  // the status bar names the lines that could not be used.
  void LoadCheatsLocked(Console& console);
  // The cheats that are on, in force; none while the pad is recorded, so
  // that vantor-cli --input replays the recording as it was played.
  void ApplyCheatsLocked(Console& console);
  // Ends a clip being recorded, and says where it went.
  void FinishClipLocked();
  // Right after a game's load: what the player chose for it (its rules in
  // the Emulation menu, its palette in force and in the View menu, which
  // says so when its script colours it instead), and the last game's offer
  // gone.
  void ShowGameChoicesLocked(Console& console);
  // The palette chosen in the menu, kept and put in force.
  void ChoosePalette(const PaletteChoice& choice);
  void UpdatePaletteMenu();
  // The default rules noticed what only the hardware-exact ones run as the
  // console does: the info bar offers them, unless the player chose the
  // game's rules already.
  void OfferHardwareProfile(const GameIdentity& game);
  // Above the picture, which takes the rest of the client area.
  void CreateInfoBar();
  void HideInfoBar();
  // The info bar's height while it is shown, which the window adds to the
  // picture's: the picture keeps its size beneath it.
  int InfoBarHeight() const;
  // As if every key and controller button had gone up: for when key-up
  // events may no longer reach the window (focus lost, a dialog or a menu
  // opens), so that nothing stays held and turbo cannot stay on.
  void ReleaseInputs();
  void ToggleFullScreen();
  void TakeScreenshot();
  void TogglePause();
  void SetRewinding(bool rewinding);
  void SetTurbo(bool turbo);
  void SaveState();
  void LoadState();
  void SelectSlot(int slot);
  void ResetGame();
  // The status bar's message: a notice goes after a few seconds, a lasting
  // message (an error, the hint) stays until its topic speaks again or the
  // game is replaced.
  void ShowStatus(const StatusMessage& message);
  void ShowNotice(const wxString& text, StatusTopic topic);
  void ShowLasting(const wxString& text, StatusTopic topic);
  // The message of a save that wrote written_path; the game's first save in
  // the save folder also says where its files go.
  void ShowSaveStatus(StatusMessage message, const std::string& written_path);
  // What the battery keeper reports; where the game's files go only when no
  // other save of the game has said it.
  void ShowBatteryReport(const BatteryReport& report);
  // After a change of the messages or of the time: what they say now.
  void RefreshStatusMessage();
  void OnStatusTimer(wxTimerEvent& event);
  // The current slot, in its mark and the Slot menu.
  void SetSlot(int slot);
  // The title, the run-state field and the menu items that need a game,
  // after anything that may have changed them: a game opened, reset, paused
  // or rewinding.
  void ShowRunState();
  wxString RunStateMeaning(RunState state) const;
  // Marks each slot of the Emulation menu with its time, or as empty.
  void UpdateSlotMenu();
  // Offers the sizes the screen can hold.
  void UpdateSizeMenu();
  // The Emulation menu's items show the keys the bindings give them.
  void UpdateMenuKeys();
  // The screen's free area as client sizes: the largest a window may take.
  ClientSize AvailableClientSize() const;
  wxRect WorkArea() const;
  int MenuBarWidth() const;
  void PaintEmptyWindow(cairo_t* context, const wxSize& size);
  // Sends the console's diagnostics to the terminal, makes the script's
  // boxes real ones on screen, which never hold the window, and brings each
  // new scene checksum and script reload to the status bar.
  void ConnectHost();
  // User-interface thread: a new scene; shown when the item is checked or
  // the script asked for it.
  void ShowScene(const wxString& text, bool asked_by_script);
  // Under the emulation lock, right after a game's load.
  void ShowScriptLoaded(const Console& console);
  void ConnectScriptReload(ScriptHost& script_host, const Console& console);
  // Nothing for a game without a script.
  void ShowScriptStatus(const StatusMessage& message);
  void ShowScriptBox(int id, MessageIcon icon, const std::string& title, const std::string& text);
  // Closing the program: the boxes go, and a script waiting for one goes on.
  void DismissScriptBoxes();
  // Shown in the status bar when the emulation thread keeps the console
  // longer than a key may wait: a script's box holds it.
  void ShowBusy();
  static std::string RomPathOf(Console& console);
  // Every key and command reaches the console this way: an unbounded wait
  // would freeze the window while a script's box, which only this thread can
  // close, holds the emulation thread. Nothing, and the status bar says the
  // game is busy, when the wait runs out.
  template <typename Action>
  auto ReachGame(Action&& action) {
    auto result = m_refresh->TryWithGame(kKeyWait, std::forward<Action>(action));
    if (!result) ShowBusy();
    return result;
  }

  // ROM selection: the file dialog with the game paused, then loads and
  // battery saves, each under the emulation lock; failures are shown in
  // error boxes.
  void SelectRom();
  // Loaded, or why not: the running game's battery file could not be written
  // (a box says so and that game goes on), or the ROM could not be loaded
  // (the caller says so in its own words, problem says why); the running
  // game is untouched. A game loaded with a problem of its header runs with
  // a warning.
  enum class Replaced { Loaded, BatteryKept, RomMissing };
  Replaced ReplaceGame(Console& console, const std::string& path, std::string& problem, GameChange change);
  // After a game was loaded: what is wrong with it, said in the status bar
  // and on standard error; the one the player most needs to see last.
  void ShowLoadWarnings(const std::string& path, const RefreshManager::Replacement& replacement);
  // The game just opened at the top of Open Recent, or why it cannot be.
  void KeepRecent(const std::string& path);
  // Another program runs the game just loaded: asks whether this window may
  // write its saves too. Under the emulation lock.
  void AskToShareSaves(const std::string& path);
  void OpenRecent(size_t index);
  void UpdateRecentMenu();
  // The battery file as the program ends; false when the user would rather
  // go back to the game than lose its progress. Asks only when it may.
  bool SaveBatteryBeforeExit(bool may_ask);

  Picture m_image;
  // The running game's cheats, as its file holds them.
  CheatList m_cheats;
  // The thumbnail shown in place of the picture while a slot is pointed at.
  std::unique_ptr<PictureRgb> m_slotPreview;
  // The picture the window shows, and the next one while it is compared.
  PictureRgb m_rgb{};
  PictureRgb m_nextRgb{};
  // The picture shown, scaled to the size it is shown at.
  PictureScaler m_scaler;
  int m_slot = 0;
  KeyBindings m_keyBindings;
  wxMenu* m_fileMenu = nullptr;
  wxMenu* m_helpMenu = nullptr;
  wxMenu* m_viewMenu = nullptr;
  wxMenu* m_recentMenu = nullptr;
  wxMenu* m_emulationMenu = nullptr;
  wxMenu* m_slotMenu = nullptr;
  wxMenuBar* m_menuBar = nullptr;
  StatusBar* m_statusBar = nullptr;
  // Above the picture, while it offers something.
  OfferBar* m_infoBar = nullptr;
  // The running game, whose choices the menus show; none before the first.
  std::optional<GameIdentity> m_game;
  // Its script colours it: the palette is not its to choose.
  bool m_scriptColours = false;
  // GTK gives key events only to a window that can take the focus, which a
  // frame with no child is not: the picture lives in this child.
  wxWindow* m_canvas = nullptr;
  // The Video Memory window while it is open.
  VramInspector* m_vramInspector = nullptr;
  // Set from a frame's repaint request until the repaint is carried out, so
  // that turbo cannot flood the event queue.
  std::atomic<bool> m_repaintPending{false};
  RecentGames m_recent;
  std::string m_settingsPath;
  PlayerSettings m_settings;
  // The game running, for the title; empty before the first.
  std::string m_romPath;
  // The game whose files the status bar said go to the save folder.
  std::string m_saveFolderSaidFor;
  // Made before the emulation thread starts the sound: SDL's parts must not
  // be started from two threads at once.
  std::unique_ptr<platform::GameControllers> m_controllers;
  // Declared before the emulation thread's manager, which reaches it through
  // the script's boxes until it is stopped.
  std::unique_ptr<ScriptMessages> m_scriptMessages;
  std::map<int, wxWindow*> m_scriptBoxes;
  std::unique_ptr<RefreshManager> m_refresh;
  std::unique_ptr<ControllerInput> m_controllerInput;
  wxTimer m_controllerTimer;
  StatusMessages m_messages;
  // Fires when the message shown runs out.
  wxTimer m_statusTimer;

  wxDECLARE_EVENT_TABLE();
};

}  // namespace vantor

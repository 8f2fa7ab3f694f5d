// What the window tests share: a scratch folder that holds the settings and
// the games, the main window made and closed there, and ways to wait for the
// toolkit and to press keys and choose menu items as a player would.
#pragma once

#include <gtest/gtest.h>
#include <wx/event.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "gui/main_window.h"
#include "support/test_support.h"

class wxStatusBar;

namespace vantor::test {

// Handles the toolkit's events until done() holds or timeout has passed;
// whether it held.
bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = std::chrono::seconds(10));
// Handles the toolkit's events for a while, for what has no sign to wait on.
void PumpFor(std::chrono::milliseconds time);

class WindowTest : public ::testing::Test {
 protected:
  // The settings (XDG_CONFIG_HOME) and config.cfg (the working folder) in the
  // scratch folder; the sound through SDL's dummy driver (SDL_AUDIODRIVER),
  // unless a test says otherwise before it opens the window.
  WindowTest();
  ~WindowTest() override;

  // The main window, shown and framed by the window manager; closed by the
  // fixture unless the test closes it.
  MainWindow& OpenWindow();
  // Closes it as the system would at log-off (nothing asked) and waits until
  // it is gone.
  void CloseWindow();

  // A game beside the settings; code runs from 0x0100.
  std::string WriteRom(const std::string& name, const RomSpec& spec);
  // Opens the game and waits until it runs.
  void OpenGame(const std::string& path);

  // Key events as the picture gets them.
  void PressKey(int32_t code);
  void ReleaseKey(int32_t code);
  // A menu command, as a click on its item gives it (a check item toggled first).
  void ChooseMenuItem(int id);

  // Runs show, which opens a message box, and gives the box's text once it
  // is up, answering it as its default button would.
  std::string MessageBoxText(const std::function<void()>& show);

  wxStatusBar& StatusBar();
  std::string StatusText(int field = 0);

  TempDir dir;
  MainWindow* window = nullptr;

 private:
  void SendKey(wxEventType type, int32_t code);
  std::string m_previousFolder;
};

}  // namespace vantor::test

// What the window says and shows of a game as it plays.
#include <wx/menu.h>

#include <cstdlib>
#include <filesystem>

#include "frontend/console/command_line.h"
#include "gui/status_bar.h"
#include "window_fixture.h"

namespace vantor::test {
namespace {

const RomSpec kLoop{.code = {0x18, 0xFE}};  // jr -2

class GameWindowTest : public WindowTest {
 protected:
  std::string Mark(vantor::StatusBar::Field field) { return StatusText(field); }
  const KeyBindings keys{};
};

// Held past the oldest moment kept, the picture stands still: the status
// bar says why rather than leave "Rewind" alone as if the game had hung.
TEST_F(GameWindowTest, RewindingAsFarAsItGoesSaysSo) {
  OpenWindow();
  OpenGame(WriteRom("loop.gb", kLoop));
  PressKey(keys.rewind);
  EXPECT_EQ(Mark(vantor::StatusBar::kRunState), "Rewind");
  EXPECT_TRUE(PumpUntil([this] { return StatusText() == "Retour arriere : rien de plus ancien n'est garde"; }))
      << StatusText();
  ReleaseKey(keys.rewind);
  EXPECT_EQ(Mark(vantor::StatusBar::kRunState), "");
}

// Turbo held shows in the run-state mark; the pause and rewinding stand
// before it.
TEST_F(GameWindowTest, TurboHeldIsMarked) {
  OpenWindow();
  OpenGame(WriteRom("loop.gb", kLoop));
  PressKey(keys.turbo);
  EXPECT_EQ(Mark(vantor::StatusBar::kRunState), "Turbo");
  PressKey(keys.pause);
  EXPECT_EQ(Mark(vantor::StatusBar::kRunState), "Pause");
  PressKey(keys.pause);
  EXPECT_EQ(Mark(vantor::StatusBar::kRunState), "Turbo");
  ReleaseKey(keys.turbo);
  EXPECT_EQ(Mark(vantor::StatusBar::kRunState), "");
}

// The box names the file it looked for, on a line of its own after the
// usual words.
TEST_F(GameWindowTest, AMissingRomIsNamed) {
  OpenWindow();
  const std::string path = dir.file("gone.gb").string();
  EXPECT_EQ(MessageBoxText([&] { window->OpenRom(path); }), "Could not find ROM file.\n" + path);
}

TEST_F(GameWindowTest, AboutNamesTheVersion) {
  OpenWindow();
  const std::string text = MessageBoxText([this] { ChooseMenuItem(MainWindow::ID_ABOUT); });
  EXPECT_TRUE(text.starts_with("Vantor " + Version() + "\n")) << text;
}

// A state that cannot be loaded says why, as vantor-cli names it.
TEST_F(GameWindowTest, AStateThatCannotBeLoadedSaysWhy) {
  OpenWindow();
  OpenGame(WriteRom("loop.gb", kLoop));
  write_text(dir.file("loop.st0"), "not a state at all");
  PressKey(keys.loadState);
  EXPECT_EQ(StatusText(), "Etat invalide : not a save state (wrong magic)");
  std::filesystem::create_directory(dir.file("loop.st1"));
  PressKey(keys.incSlot);
  PressKey(keys.loadState);
  EXPECT_EQ(StatusText(), "Etat invalide : not a regular file");
}

// A program that finds no sound device says so in the status bar, where it
// stays whatever game is opened, and there is nothing to mute.
TEST_F(GameWindowTest, WithoutASoundDeviceTheStatusBarSaysSoAndMuteIsGreyed) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  OpenWindow();
  EXPECT_TRUE(PumpUntil([this] { return StatusText() == "No sound device"; })) << StatusText();
  EXPECT_FALSE(window->GetMenuBar()->IsEnabled(MainWindow::ID_MUTE));
  OpenGame(WriteRom("loop.gb", kLoop));
  EXPECT_TRUE(PumpUntil([this] { return StatusText() == "No sound device"; })) << StatusText();
}

TEST_F(GameWindowTest, WithASoundDeviceMuteIsOffered) {
  OpenWindow();
  PumpFor(std::chrono::milliseconds(200));
  EXPECT_TRUE(window->GetMenuBar()->IsEnabled(MainWindow::ID_MUTE));
  EXPECT_EQ(StatusText(), "");
}

// The next run starts at the size the window had when the program ended.
TEST_F(GameWindowTest, TheWindowSizeIsKeptBetweenRuns) {
  OpenWindow();
  EXPECT_EQ(window->GetClientSize(), wxSize(320, 288)) << "twice the picture the first time";
  ChooseMenuItem(MainWindow::ID_SIZE_FIRST + 2);  // x3
  ASSERT_TRUE(PumpUntil([this] { return window->GetClientSize() == wxSize(480, 432); }));
  CloseWindow();
  OpenWindow();
  EXPECT_EQ(window->GetClientSize(), wxSize(480, 432));
}

}  // namespace
}  // namespace vantor::test

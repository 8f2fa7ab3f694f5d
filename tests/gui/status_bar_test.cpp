// Every text the status bar shows is readable whole at the window's default
// size: the message field's lines, as the bar lays them out, hold all of it
// within the field's width, and the picture keeps its size meanwhile.
#include <wx/dcclient.h>

#include "gui/status_bar.h"
#include "window_fixture.h"

namespace vantor::test {
namespace {

// The longest of each kind the window says: the hint, save results, errors
// with the system's longest reasons and full paths, the script's feedback.
const char* const kLongestTexts[] = {
    "this game may need Hardware-exact emulation, in the Emulation menu",
    "Sauvegarde impossible : Too many levels of symbolic links",
    "Sauvegarde automatique impossible : No space left on device",
    "Sauvegardes desactivees : jeu ouvert ailleurs",
    "Etat invalide : damaged (block 3 runs past the end)",
    "Capture impossible : cannot create /home/player/Games/Game Boy/Pokemon Yellow (Europe)-12.png: Permission denied",
    "Attention : Tetris (World) (Rev 1).gb : its header fails the console's logo and header-checksum tests",
    "Could not save the settings to /home/player/.config/vantor/settings.ini",
    "The new rules apply from the next game opened or reset",
    "Enregistrement impossible : the ROM could not be loaded again",
    "Script error: At line 112, col 14: unknown command \"settilesetdatas\" (3 errors)",
    ("script reloaded, 2 errors, 3 warnings: POKEMON YELLOW.pal.ini:112:18: warning: palette \"7\" has no setpalette 7 "
     "in init or in this section: its tiles are black unless another section defined it before"),
};

class StatusBarTest : public WindowTest {
 protected:
  vantor::StatusBar& Bar() { return dynamic_cast<vantor::StatusBar&>(StatusBar()); }

  // The widest the marks get: a game paused by the console's rules.
  void ShowEveryMark() {
    Bar().SetMark(vantor::StatusBar::kRunState, "Rewind", "");
    Bar().SetMark(vantor::StatusBar::kProfile, "HW", "");
    Bar().SetMark(vantor::StatusBar::kSlot, "S9", "");
  }
};

TEST_F(StatusBarTest, TheLongestTextsAreReadableWholeAtTheDefaultSize) {
  OpenWindow();
  // What the window keeps for the menu bar and the picture stays as the
  // bar's height changes.
  const auto above_bar = [this] { return window->GetSize().y - Bar().GetSize().y; };
  const int picture = above_bar();
  ShowEveryMark();
  wxClientDC dc(&Bar());
  dc.SetFont(Bar().GetFont());
  for (const char* text : kLongestTexts) {
    SCOPED_TRACE(text);
    Bar().SetMessage(text);
    PumpFor(std::chrono::milliseconds(100));
    const std::vector<wxString>& lines = Bar().MessageLines();
    wxString shown;
    for (size_t line = 0; line < lines.size(); ++line) {
      EXPECT_LE(dc.GetTextExtent(lines[line]).x, Bar().MessageLineWidth(line)) << lines[line];
      shown << lines[line];
    }
    // The spaces where the lines break go: everything else is there.
    wxString whole(text);
    whole.Replace(" ", "");
    shown.Replace(" ", "");
    EXPECT_EQ(std::string(shown.utf8_str()), std::string(whole.utf8_str())) << "cut, in " << lines.size() << " lines";
    EXPECT_LE(static_cast<int>(lines.size()) * Bar().GetCharHeight(), Bar().GetClientSize().y) << "beyond the bar";
    EXPECT_EQ(above_bar(), picture) << "the picture changed its size";
  }
  Bar().SetMessage("");
  PumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(Bar().MessageLines().size(), 1u);
  EXPECT_EQ(above_bar(), picture);
}

// The marks take the room of their text and no more, and none when empty.
TEST_F(StatusBarTest, TheMarksAreCompact) {
  OpenWindow();
  Bar().SetMark(vantor::StatusBar::kRunState, "", "");
  Bar().SetMark(vantor::StatusBar::kProfile, "", "");
  PumpFor(std::chrono::milliseconds(50));
  wxRect field;
  Bar().GetFieldRect(vantor::StatusBar::kRunState, field);
  EXPECT_LE(field.width, 2);
  EXPECT_GE(Bar().MessageLineWidth(0), window->GetClientSize().x - 50) << "the message has nearly the whole width";
}

// A notice goes after about five seconds, and the hint, which stays until
// acted on, is back. At start-up the slot's mark alone says which slot is
// current.
TEST_F(StatusBarTest, NoticesGoAfterAWhileAndTheHintStays) {
  OpenWindow();
  EXPECT_EQ(StatusText(vantor::StatusBar::kMessage), "");
  EXPECT_EQ(StatusText(vantor::StatusBar::kSlot), "S0");
  // STOP, which only the hardware-exact rules run as the console does.
  OpenGame(WriteRom("stop.gb", {.code = {0x10, 0x00, 0x18, 0xFE}}));
  const std::string hint = "this game may need Hardware-exact emulation, in the Emulation menu";
  ASSERT_TRUE(PumpUntil([&] { return StatusText() == hint; })) << StatusText();

  PressKey(KeyBindings{}.incSlot);
  EXPECT_EQ(StatusText(), "Slot courant : 1");
  EXPECT_EQ(StatusText(vantor::StatusBar::kSlot), "S1");
  const auto shown = std::chrono::steady_clock::now();
  ASSERT_TRUE(PumpUntil([&] { return StatusText() != "Slot courant : 1"; }, std::chrono::seconds(7)));
  EXPECT_GE(std::chrono::steady_clock::now() - shown, std::chrono::milliseconds(4500));
  EXPECT_EQ(StatusText(), hint);
}

}  // namespace
}  // namespace vantor::test

// What the menus offer and show.
#include <wx/accel.h>
#include <wx/menu.h>

#include <memory>

#include "window_fixture.h"

namespace vantor::test {
namespace {

class MenuTest : public WindowTest {
 protected:
  // As the toolkit says it when the player opens a menu.
  void OpenMenu(const char* title) {
    wxMenuBar* bar = window->GetMenuBar();
    wxMenuEvent opened(wxEVT_MENU_OPEN, 0, bar->GetMenu(bar->FindMenu(title)));
    window->ProcessWindowEvent(opened);
  }
};

// The X server of the window tests is 1024 x 768: x4 fits, x5 and x6 do not.
TEST_F(MenuTest, ViewSizeOffersOnlyTheSizesTheScreenHolds) {
  OpenWindow();
  OpenMenu("View");
  wxMenuBar* bar = window->GetMenuBar();
  for (int scale = 1; scale <= 4; ++scale) EXPECT_TRUE(bar->IsEnabled(MainWindow::ID_SIZE_FIRST + scale - 1)) << scale;
  for (int scale = 5; scale <= 6; ++scale) EXPECT_FALSE(bar->IsEnabled(MainWindow::ID_SIZE_FIRST + scale - 1)) << scale;
}

// The key of each item of the Emulation menu that has one, as the toolkit
// shows it after the label; 0 for none.
int ItemKey(MainWindow& window, int id) {
  const std::unique_ptr<wxAcceleratorEntry> key(window.GetMenuBar()->FindItem(id)->GetAccel());
  return key ? key->GetKeyCode() : 0;
}

TEST_F(MenuTest, TheEmulationMenuShowsTheKeysTheBindingsGive) {
  OpenWindow();
  EXPECT_EQ(ItemKey(*window, MainWindow::ID_PAUSE), 'P');
  EXPECT_EQ(ItemKey(*window, MainWindow::ID_SAVE_STATE), WXK_F5);
  EXPECT_EQ(ItemKey(*window, MainWindow::ID_LOAD_STATE), WXK_F6);
  EXPECT_EQ(ItemKey(*window, MainWindow::ID_NEXT_SLOT), WXK_F8);
  EXPECT_EQ(ItemKey(*window, MainWindow::ID_PREVIOUS_SLOT), WXK_F7);
  EXPECT_TRUE(window->GetMenuBar()->FindItem(MainWindow::ID_SAVE_STATE)->GetItemLabel().EndsWith("\tF5"));
  CloseWindow();

  // Pause on F9, Save State on a code no key has.
  write_text(dir.file("config.cfg"), "87 83 65 68 76 75 13 8 348 0 345 84 347 346\n");
  OpenWindow();
  EXPECT_EQ(ItemKey(*window, MainWindow::ID_PAUSE), WXK_F9);
  EXPECT_EQ(ItemKey(*window, MainWindow::ID_SAVE_STATE), 0);
  EXPECT_EQ(window->GetMenuBar()->FindItem(MainWindow::ID_SAVE_STATE)->GetItemLabel(), "&Save State");
}

}  // namespace
}  // namespace vantor::test

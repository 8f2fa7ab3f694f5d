// What the menus offer and show.
#include <wx/menu.h>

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

}  // namespace
}  // namespace vantor::test

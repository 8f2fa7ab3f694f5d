// The window tests run inside the toolkit, on the X display that
// window_tests.sh starts for them: the program's own windows, built and
// driven in this process, so that what only they know (a status field's
// width, a menu item's label) can be asked of them directly.
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/evtloop.h>

#include <cstdio>

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  wxApp::SetInstance(new wxApp);
  if (!wxEntryStart(argc, argv)) {
    std::fputs("the toolkit could not start: no display?\n", stderr);
    return 1;
  }
  int result = 0;
  {
    // One loop for every test: events, CallAfter and the windows' deletions
    // are handled whenever a test waits (PumpUntil).
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    result = RUN_ALL_TESTS();
  }
  wxEntryCleanup();
  return result;
}

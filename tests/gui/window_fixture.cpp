#include "window_fixture.h"

#include <gtk/gtk.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <cstdlib>
#include <filesystem>

namespace vantor::test {

bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    wxEventLoopBase::GetActive()->YieldFor(wxEVT_CATEGORY_ALL);
    wxTheApp->ProcessIdle();
    wxMilliSleep(2);
  }
  return true;
}

void PumpFor(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  PumpUntil([end] { return std::chrono::steady_clock::now() >= end; }, time + std::chrono::seconds(1));
}

WindowTest::WindowTest() : m_previousFolder(std::filesystem::current_path().string()) {
  setenv("XDG_CONFIG_HOME", dir.file("config").c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::filesystem::current_path(dir.path());
}

WindowTest::~WindowTest() {
  CloseWindow();
  std::filesystem::current_path(m_previousFolder);
}

namespace {

// The window manager frames a window a moment after it is shown (much later
// on a loaded machine), and the toolkit then counts the frame in the
// window's size: until both have happened, sizes read change under a test.
bool FramedAndCounted(wxTopLevelWindow& window) {
  GdkWindow* shown = gtk_widget_get_window(window.GetHandle());
  if (shown == nullptr) return false;
  GdkRectangle frame;
  gdk_window_get_frame_extents(shown, &frame);
  const bool framed = frame.width > gdk_window_get_width(shown) || frame.height > gdk_window_get_height(shown);
  return framed && window.GetSize() == wxSize(frame.width, frame.height);
}

}  // namespace

MainWindow& WindowTest::OpenWindow() {
  window = new MainWindow();
  window->Show(true);
  EXPECT_TRUE(PumpUntil([this] { return window->IsShownOnScreen() && FramedAndCounted(*window); }))
      << "the window did not come up framed";
  return *window;
}

void WindowTest::CloseWindow() {
  if (window == nullptr) return;
  window->Close(true);
  window = nullptr;
  EXPECT_TRUE(PumpUntil([] { return wxTopLevelWindows.IsEmpty(); })) << "the window stayed";
}

std::string WindowTest::WriteRom(const std::string& name, const RomSpec& spec) {
  write_file(dir.file(name), make_rom(spec));
  return dir.file(name).string();
}

void WindowTest::OpenGame(const std::string& path) {
  window->OpenRom(path);
  EXPECT_TRUE(PumpUntil([this] { return window->GetTitle().Contains(" - "); })) << "the game did not start";
}

void WindowTest::SendKey(wxEventType type, int32_t code) {
  wxWindow* canvas = window->GetChildren().front();
  wxKeyEvent event(type);
  event.m_keyCode = code;
  event.SetEventObject(canvas);
  canvas->ProcessWindowEvent(event);
}

void WindowTest::PressKey(int32_t code) { SendKey(wxEVT_KEY_DOWN, code); }

void WindowTest::ReleaseKey(int32_t code) { SendKey(wxEVT_KEY_UP, code); }

void WindowTest::ChooseMenuItem(int id) {
  wxMenuItem* item = window->GetMenuBar()->FindItem(id);
  ASSERT_NE(item, nullptr) << "no menu item " << id;
  if (item->IsCheckable()) item->Check(!item->IsChecked());
  wxCommandEvent event(wxEVT_MENU, id);
  event.SetEventObject(window);
  window->ProcessWindowEvent(event);
}

namespace {

// GTK's own message dialog, once it is up: the toolkit's boxes are GTK's.
GtkMessageDialog* OpenMessageDialog() {
  GList* windows = gtk_window_list_toplevels();
  GtkMessageDialog* found = nullptr;
  for (GList* entry = windows; entry != nullptr && found == nullptr; entry = entry->next) {
    if (GTK_IS_MESSAGE_DIALOG(entry->data) && gtk_widget_get_mapped(GTK_WIDGET(entry->data))) {
      found = GTK_MESSAGE_DIALOG(entry->data);
    }
  }
  g_list_free(windows);
  return found;
}

// Looks for the box from inside its modal loop, again until it is there.
void ReadWhenUp(std::string& text) {
  GtkMessageDialog* dialog = OpenMessageDialog();
  if (dialog == nullptr) {
    wxTheApp->CallAfter([&text] { ReadWhenUp(text); });
    return;
  }
  gchar* primary = nullptr;
  gchar* secondary = nullptr;
  g_object_get(dialog, "text", &primary, "secondary-text", &secondary, nullptr);
  text = std::string(primary != nullptr ? primary : "") + (secondary != nullptr ? std::string("\n") + secondary : "");
  g_free(primary);
  g_free(secondary);
  gtk_dialog_response(GTK_DIALOG(dialog), GTK_RESPONSE_OK);
}

}  // namespace

std::string WindowTest::MessageBoxText(const std::function<void()>& show) {
  std::string text;
  wxTheApp->CallAfter([&text] { ReadWhenUp(text); });
  show();
  return text;
}

wxStatusBar& WindowTest::StatusBar() { return *window->GetStatusBar(); }

std::string WindowTest::StatusText(int field) { return std::string(StatusBar().GetStatusText(field).utf8_str()); }

}  // namespace vantor::test

// The program's entry: the command line is read before the toolkit starts,
// so that --help and --version work without a display; then the application
// object builds the main window and, when a ROM path is given, loads it as
// Open ROM would.
#include <wx/app.h>
#include <wx/intl.h>
#include <wx/msgdlg.h>

#include <cstdio>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "frontend/console/command_line.h"
#include "gui/main_window.h"
#include "gui/translations.h"
#include "platform/display.h"
#include "platform/printable_text.h"

namespace vantor {

namespace {

CommandLine ReadCommandLine(int argc, char** argv) {
  const std::vector<std::string> words(argv + 1, argv + argc);
  return ParseCommandLine(words);
}

}  // namespace

class MyApp : public wxApp {
 public:
  // rom: loaded once the window is up, unless empty.
  explicit MyApp(std::string rom) : m_rom(std::move(rom)) {}
  bool OnInit() override;

 private:
  std::string m_rom;
};

bool MyApp::OnInit() {
  UsePlayersLanguage(CatalogueFolders());
  try {
    auto* window = new MainWindow();
    window->Show(true);
    // Once the window has come up: the game's script runs its init on
    // loading, and however long that takes, the window is there first.
    if (!m_rom.empty()) window->CallAfter([window, path = m_rom] { window->OpenRom(path); });
  } catch (const std::exception& error) {
    wxMessageBox(error.what(), _("Error"), wxOK | wxCENTRE);
    return false;
  }
  return true;
}

}  // namespace vantor

int main(int argc, char** argv) {
  const vantor::CommandLine command = vantor::ReadCommandLine(argc, argv);
  switch (command.action) {
    case vantor::CommandLine::Action::Help: std::fputs(vantor::UsageText().data(), stdout); return 0;
    case vantor::CommandLine::Action::Version: std::fputs(vantor::VersionText().c_str(), stdout); return 0;
    case vantor::CommandLine::Action::Misuse:
      std::fprintf(stderr, "vantor: %s\n%s", command.error.c_str(), vantor::UsageText().data());
      return vantor::kExitMisuse;
    case vantor::CommandLine::Action::Run: break;
  }
  const std::string no_display = vantor::platform::display_problem();
  if (!no_display.empty()) {
    std::fprintf(stderr, "vantor: cannot open the display %s\n", vantor::printable_text(no_display).c_str());
    return 1;
  }
  // The toolkit takes the application object made here instead of making one.
  wxApp::SetInstance(new vantor::MyApp(command.rom));
  return wxEntry(argc, argv);
}

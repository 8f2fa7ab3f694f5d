// The status bar after each load and reload of the colorization script: the
// window says what became of it, so that a script left broken once its error
// box is closed, or never used for a mistake in its name, is not silent.
#include "frontend/texts/script_feedback.h"
#include "gui/main_window.h"

namespace vantor {

namespace {

ScriptRunErrors RunErrorsOf(const ScriptReport& script) { return {script.errors, script.first_error}; }

}  // namespace

void MainWindow::ShowScriptLoaded(const Console& console) {
  ShowScriptStatus(ScriptStatusText(ScriptEvent::Loaded, RunErrorsOf(console.script_report()), console.check_script()));
}

// Emulation thread, under the emulation lock: the file is checked on the
// user-interface thread, where reading it holds up no frame.
void MainWindow::ConnectScriptReload(ScriptHost& script_host, const Console& console) {
  script_host.on_script_reload = [this, &console] {
    const ScriptReport script = console.script_report();
    const ScriptEvent event = script.init_changed ? ScriptEvent::ReloadedInitChanged : ScriptEvent::Reloaded;
    CallAfter([this, event, path = script.path, run = RunErrorsOf(script)] {
      ShowScriptStatus(ScriptStatusText(event, run, check_script_file(path)));
    });
  };
}

void MainWindow::ShowScriptStatus(const std::string& text) {
  if (!text.empty()) SetStatusText(wxString::FromUTF8(text));
}

}  // namespace vantor

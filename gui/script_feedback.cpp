// The status bar after each load and reload of the colorization script: the
// window says what became of it, so that a script left broken once its error
// box is closed, or never used for a mistake in its name, is not silent.
#include "frontend/texts/script_feedback.h"
#include "gui/main_window.h"

namespace vantor {

namespace {

ScriptRunErrors RunErrorsOf(const ScriptReport& script) { return {script.errors, script.first_error}; }

// What went wrong, and an init that waits for a reload, stay up until the
// script is loaded again; "script loaded" alone is a notice.
StatusKind KindOf(ScriptEvent event, const ScriptRunErrors& run, const ScriptCheck& check) {
  const bool lasting = event == ScriptEvent::ReloadedInitChanged || run.count > 0 || !check.diagnostics.empty();
  return lasting ? StatusKind::Lasting : StatusKind::Notice;
}

}  // namespace

void MainWindow::ShowScriptLoaded(const Console& console) {
  const ScriptRunErrors run = RunErrorsOf(console.script_report());
  const ScriptCheck check = console.check_script();
  constexpr ScriptEvent kLoaded = ScriptEvent::Loaded;
  ShowScriptStatus({ScriptStatusText(kLoaded, run, check), StatusTopic::Script, KindOf(kLoaded, run, check)});
}

// Emulation thread, under the emulation lock: the file is checked on the
// user-interface thread, where reading it holds up no frame.
void MainWindow::ConnectScriptReload(ScriptHost& script_host, const Console& console) {
  script_host.on_script_reload = [this, &console] {
    const ScriptReport script = console.script_report();
    const ScriptEvent event = script.init_changed ? ScriptEvent::ReloadedInitChanged : ScriptEvent::Reloaded;
    CallAfter([this, event, path = script.path, run = RunErrorsOf(script)] {
      const ScriptCheck check = check_script_file(path);
      ShowScriptStatus({ScriptStatusText(event, run, check), StatusTopic::Script, KindOf(event, run, check)});
    });
  };
}

void MainWindow::ShowScriptStatus(const StatusMessage& message) {
  if (!message.text.empty()) ShowStatus(message);
}

}  // namespace vantor

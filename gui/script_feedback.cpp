// The status bar after each load and reload of the colorization script: the
// window says what became of it, so that a script left broken once its error
// box is closed, or never used for a mistake in its name, is not silent.
#include "frontend/texts/script_feedback.h"
#include "gui/main_window.h"

namespace vantor {

namespace {

ScriptRunErrors RunErrorsOf(const GameBoy& game_boy) {
  const Lexer& lexer = game_boy.script.interpreter.lexer;
  return {lexer.script_errors(), lexer.first_error()};
}

// What went wrong stays up until the script is loaded again; "script
// loaded" alone is a notice.
StatusKind KindOf(const ScriptRunErrors& run, const ScriptCheck& check) {
  return run.count > 0 || !check.diagnostics.empty() ? StatusKind::Lasting : StatusKind::Notice;
}

}  // namespace

void MainWindow::ShowScriptLoaded(GameBoy& game_boy, const std::string& rom_path) {
  const ScriptCheck check = check_rom_script(game_boy.machine, rom_path);
  const ScriptRunErrors run = RunErrorsOf(game_boy);
  ShowScriptStatus({ScriptStatusText(ScriptEvent::Loaded, run, check), StatusTopic::Script, KindOf(run, check)});
}

// Emulation thread, under the emulation lock: the file is checked on the
// user-interface thread, where reading it holds up no frame.
void MainWindow::ConnectScriptReload(GameBoy& game_boy) {
  game_boy.script.host.on_script_reload = [this, &game_boy] {
    CallAfter([this, path = game_boy.script.interpreter.script_file.path(), run = RunErrorsOf(game_boy)] {
      const ScriptCheck check{path, path, check_script(path)};
      ShowScriptStatus({ScriptStatusText(ScriptEvent::Reloaded, run, check), StatusTopic::Script, KindOf(run, check)});
    });
  };
}

void MainWindow::ShowScriptStatus(const StatusMessage& message) {
  if (!message.text.empty()) ShowStatus(message);
}

}  // namespace vantor

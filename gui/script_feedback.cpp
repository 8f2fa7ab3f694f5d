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

}  // namespace

void MainWindow::ShowScriptLoaded(GameBoy& game_boy, const std::string& rom_path) {
  const ScriptCheck check = check_rom_script(game_boy.machine, rom_path);
  ShowScriptStatus(ScriptStatusText(ScriptEvent::Loaded, RunErrorsOf(game_boy), check));
}

// Emulation thread, under the emulation lock: the file is checked on the
// user-interface thread, where reading it holds up no frame.
void MainWindow::ConnectScriptReload(GameBoy& game_boy) {
  game_boy.script.host.on_script_reload = [this, &game_boy] {
    CallAfter([this, path = game_boy.script.interpreter.script_file.path(), run = RunErrorsOf(game_boy)] {
      ShowScriptStatus(ScriptStatusText(ScriptEvent::Reloaded, run, check_script_file(path)));
    });
  };
}

void MainWindow::ShowScriptStatus(const std::string& text) {
  if (!text.empty()) SetStatusText(wxString::FromUTF8(text));
}

}  // namespace vantor

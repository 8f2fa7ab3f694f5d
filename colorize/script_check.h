// Reads a colorization script from top to bottom without running a game and
// reports every mistake it can see: the errors a run would stop at, and the
// silent ones (a colour out of range, a palette or custom tile that is never
// defined, a section that can never run, a script named in the wrong case).
#pragma once

#include <string>
#include <vector>

namespace vantor {

struct Machine;

struct ScriptDiagnostic {
  std::string file;
  int line = 0;        // from 1
  int column = 0;      // from 1
  bool error = false;  // false: a warning, which does not stop the script
  std::string message;
};

// Every diagnostic of the script at path, in the order of the file. A file
// that cannot be read, or cannot be a script (script_file_problem), gives
// one error, and is not read.
std::vector<ScriptDiagnostic> check_script(const std::string& path);

// "FILE:LINE:COL: error: message" or "FILE:LINE:COL: warning: message".
std::string format_diagnostic(const ScriptDiagnostic& diagnostic);

// The name of a file beside path whose name differs from path's only by
// case, when nothing stands at path itself; "" otherwise. Scripts are found
// by their exact name, so such a file is never used.
std::string case_variant_of(const std::string& path);

struct ScriptCheck {
  std::string expected_path;  // the script the cartridge title names
  std::string checked_path;   // the file read: expected_path, or its case variant; "" when neither exists
  std::vector<ScriptDiagnostic> diagnostics;
  // Why the file found is not the game's script: named in another case, or
  // no file a script can be (a named pipe, too large); "" when it is.
  std::string not_used;

  int errors() const;
  int warnings() const;
};

// Checks the script at path as the one in use.
ScriptCheck check_script_file(const std::string& path);

// Checks the script that the ROM loaded in machine from rom_path would use;
// a script named in another case is pointed out and checked all the same.
ScriptCheck check_rom_script(const Machine& machine, const std::string& rom_path);

}  // namespace vantor

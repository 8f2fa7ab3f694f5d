// The desktop program's command line: an optional ROM to open at start-up,
// or a request for the usage text or the version.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace vantor {

struct CommandLine {
  enum class Action {
    Run,      // open the window, loading rom when it is not empty
    Help,     // print the usage text on standard output, exit 0
    Version,  // print the version on standard output, exit 0
    Misuse,   // print error and the usage text on standard error, exit 2
  };
  Action action = Action::Run;
  std::string rom;
  std::string error;
};

inline constexpr int kExitMisuse = 2;

// arguments: the words after the program's name. Anything starting with '-'
// but "--help" and "--version" is a misuse, as is a second ROM; after "--"
// the next word is the ROM whatever it starts with.
CommandLine ParseCommandLine(std::span<const std::string> arguments);

std::string_view UsageText();
std::string VersionText();

// The version alone: "1.0.0".
std::string Version();

}  // namespace vantor

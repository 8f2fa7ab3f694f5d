#include "frontend/console/command_line.h"

#include <utility>

namespace vantor {

namespace {

constexpr std::string_view kUsage =
    "Usage: vantor [ROM]\n"
    "\n"
    "Plays a Game Boy cartridge image (.gb, or the first one in a .zip) in a window;\n"
    "with ROM, opens it at once.\n"
    "\n"
    "Options:\n"
    "  --help     show this text and exit\n"
    "  --version  show the version and exit\n";

CommandLine Only(CommandLine::Action action) {
  CommandLine command;
  command.action = action;
  return command;
}

CommandLine Misuse(std::string error) {
  CommandLine command = Only(CommandLine::Action::Misuse);
  command.error = std::move(error);
  return command;
}

}  // namespace

CommandLine ParseCommandLine(std::span<const std::string> arguments) {
  CommandLine command;
  bool options_ended = false;
  for (const std::string& word : arguments) {
    const bool is_option = !options_ended && word.starts_with("-");
    if (is_option && word == "--") {
      options_ended = true;
    } else if (is_option && word == "--help") {
      return Only(CommandLine::Action::Help);
    } else if (is_option && word == "--version") {
      return Only(CommandLine::Action::Version);
    } else if (is_option) {
      return Misuse("unknown option " + word);
    } else if (!command.rom.empty()) {
      return Misuse("more than one ROM given");
    } else {
      command.rom = word;
    }
  }
  return command;
}

std::string_view UsageText() { return kUsage; }

std::string VersionText() { return "vantor " + Version() + "\n"; }

std::string Version() { return VANTOR_VERSION; }

}  // namespace vantor

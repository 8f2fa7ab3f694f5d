#include "tools/cli_options.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <vector>

#include "persist/state.h"
#include "system/palette_presets.h"

namespace vantor::cli {

namespace {

struct OptionSpec {
  std::string_view name;
  std::string_view argument;  // empty for a flag
  std::string_view help;
  std::function<bool(Options&, const char* value)> apply;
};

bool parse_count(const char* text, long& out) {
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || value < 0) return false;
  out = value;
  return true;
}

bool parse_slot(const char* text, std::optional<int>& slot) {
  long value = 0;
  if (!parse_count(text, value) || value >= vantor::kStateSlots) return false;
  slot = static_cast<int>(value);
  return true;
}

// A tile as a script numbers it: 0-383, or +n for 128 + n.
bool parse_tile(const char* text, std::optional<int>& tile) {
  const bool plus = *text == '+';
  long value = 0;
  if (!parse_count(plus ? text + 1 : text, value)) return false;
  if (plus) value += 128;
  if (value >= 384) return false;
  tile = static_cast<int>(value);
  return true;
}

bool set_flag(bool& flag) {
  flag = true;
  return true;
}

bool set_path(std::string& path, const char* value) {
  path = value;
  return !path.empty();
}

const OptionSpec kOptionSpecs[] = {
    {"--frames", "N", "run N frames (default 60)", [](Options& o, const char* v) { return parse_count(v, o.frames); }},
    {"--serial", "", "copy the bytes the game sends on the link port to standard output",
     [](Options& o, const char*) { return set_flag(o.serial); }},
    {"--bench", "", "print the emulation speed afterwards", [](Options& o, const char*) { return set_flag(o.bench); }},
    {"--scenes", "", "print each new scene checksum and the script section it ran",
     [](Options& o, const char*) { return set_flag(o.scenes); }},
    {"--load-state", "SLOT", "restore save-state slot 0-9 beside the ROM before running",
     [](Options& o, const char* v) { return parse_slot(v, o.load_state); }},
    {"--save-state", "SLOT", "write save-state slot 0-9 beside the ROM after running",
     [](Options& o, const char* v) { return parse_slot(v, o.save_state); }},
    {"--screenshot", "FILE.png", "write the picture of the last frame as a PNG after running",
     [](Options& o, const char* v) { return set_path(o.screenshot, v); }},
    {"--audio", "FILE.wav", "write the sound of the run as a 44100 Hz 16-bit stereo WAV file",
     [](Options& o, const char* v) { return set_path(o.audio, v); }},
    {"--tiles", "FILE.png", "write a sheet of the 384 tiles as the script colours them and list the tiles shown",
     [](Options& o, const char* v) { return set_path(o.tiles, v); }},
    {"--raw-shades", "", "with --tiles: draw each colour number in its own shade, as stored, rather than through BGP",
     [](Options& o, const char*) { return set_flag(o.raw_shades); }},
    {"--screen-tiles", "", "print the last frame's tiles as 18 lines of 20 numbers, as the script numbers them",
     [](Options& o, const char*) { return set_flag(o.screen_tiles); }},
    {"--sprites", "", "print the last frame's sprites on screen: OAM index, x, y, tile, flags, palette register",
     [](Options& o, const char*) { return set_flag(o.sprites); }},
    {"--map", "FILE.png", "write the last frame at 4x with its tile grid and each cell's tile number",
     [](Options& o, const char* v) { return set_path(o.map, v); }},
    {"--tile-data", "N", "print the addtiledatarule line of tile N (0-383 or +N) as the last frame left it",
     [](Options& o, const char* v) { return parse_tile(v, o.tile_data); }},
    {"--input", "FILE", "hold the pad buttons FILE lists: lines such as \"120 start\" or \"300 up+a\"",
     [](Options& o, const char* v) { return set_path(o.input, v); }},
    {"--input-text", "TEXT", "the same entries separated by ';', e.g. \"120 start; 130 none\"",
     [](Options& o, const char* v) {
       o.input_text = v;
       return true;
     }},
    {"--info", "", "print the cartridge's header facts and the files Vantor keeps beside it, run nothing",
     [](Options& o, const char*) { return set_flag(o.info); }},
    {"--check", "", "report the mistakes of the ROM's colorization script as FILE:LINE:COL lines, run nothing",
     [](Options& o, const char*) { return set_flag(o.check); }},
    {"--no-battery", "", "leave the battery file as it was (it is written after running otherwise)",
     [](Options& o, const char*) {
       o.battery = false;
       return true;
     }},
    {"--write-shared", "", "write the battery file and save state even while another program runs the same ROM",
     [](Options& o, const char*) { return set_flag(o.write_shared); }},
    {"--hardware", "",
     "run by the hardware-exact rules (CPU, interrupts, timers as the console) instead of the default",
     [](Options& o, const char*) { return set_flag(o.hardware); }},
    {"--cheat", "CODE", "apply a Game Genie (ABC-DEF-GHI, ABC-DEF) or GameShark (01VVAAAA) code; repeatable",
     [](Options& o, const char* v) {
       o.cheats.emplace_back(v);
       return true;
     }},
    {"--gif", "FILE.gif", "write the picture of every frame run as an animated GIF at the game's rate",
     [](Options& o, const char* v) { return set_path(o.gif, v); }},
    {"--scene-report", "", "print the scenes of the run, what each tile did and a checksum selection for them",
     [](Options& o, const char*) { return set_flag(o.scene_report); }},
    {"--scene-sheet", "FILE.png", "write one picture of each scene found, with its frames and checksum",
     [](Options& o, const char* v) { return set_path(o.scene_sheet, v); }},
    {"--draft-script", "FILE", "write a new colorization script with a section for each scene found",
     [](Options& o, const char* v) { return set_path(o.draft_script, v); }},
    {"--expect-record", "FILE", "store the coloured picture of each scene found, for --expect",
     [](Options& o, const char* v) { return set_path(o.expect_record, v); }},
    {"--expect", "FILE", "replay the run FILE recorded and list the scenes whose colours changed",
     [](Options& o, const char* v) { return set_path(o.expect, v); }},
    {"--palette", "NAME", "colour a game without a script with a preset (the names are below)",
     [](Options& o, const char* v) {
       o.palette = v;
       return find_palette_preset(o.palette).has_value();
     }},
    {"--help", "", "show this help", [](Options& o, const char*) { return set_flag(o.help); }},
};

// What --expect takes from its recording instead.
constexpr std::string_view kRecordedRunOptions[] = {"--frames",     "--input", "--input-text", "--hardware",
                                                    "--load-state", "--cheat", "--palette"};

const OptionSpec* find_option(std::string_view name) {
  for (const OptionSpec& spec : kOptionSpecs) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

// --expect takes its run from its file: nothing else may give one.
bool expect_fits(const Options& options, const std::vector<std::string_view>& given, std::string& error) {
  if (!options.expect_record.empty()) {
    error = "--expect and --expect-record cannot be used together";
    return false;
  }
  for (const std::string_view name : kRecordedRunOptions) {
    if (std::find(given.begin(), given.end(), name) == given.end()) continue;
    error = "--expect replays the run its file recorded: " + std::string(name) + " comes from there";
    return false;
  }
  return true;
}

}  // namespace

bool parse_options(int argc, char** argv, Options& options, std::string& error) {
  std::vector<std::string_view> given;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!arg.starts_with("--")) {
      if (!options.rom.empty()) {
        error = "more than one ROM given";
        return false;
      }
      options.rom = arg;
      continue;
    }
    const OptionSpec* spec = find_option(arg);
    if (spec == nullptr) {
      error = "unknown option " + std::string(arg);
      return false;
    }
    given.push_back(spec->name);
    const char* value = nullptr;
    if (!spec->argument.empty()) {
      if (i + 1 >= argc) {
        error = std::string(arg) + " needs " + std::string(spec->argument);
        return false;
      }
      value = argv[++i];
    }
    if (!spec->apply(options, value)) {
      error = "invalid value for " + std::string(arg) + ": " + (value ? value : "");
      return false;
    }
  }
  if (!options.input.empty() && options.input_text) {
    error = "--input and --input-text cannot be used together";
    return false;
  }
  if (!options.expect.empty() && !expect_fits(options, given, error)) return false;
  if (options.raw_shades && options.tiles.empty()) {
    error = "--raw-shades goes with --tiles";
    return false;
  }
  if (options.rom.empty() && !options.help) {
    error = "no ROM given";
    return false;
  }
  return true;
}

void print_usage(const char* program) {
  std::printf(
      "Usage: %s [options] ROM\n\nRuns a Game Boy ROM, or the first one in a .zip archive, without a window or sound "
      "device.\n\nOptions:\n",
      program);
  for (const OptionSpec& spec : kOptionSpecs) {
    std::string left(spec.name);
    if (!spec.argument.empty()) left += " " + std::string(spec.argument);
    std::printf("  %-22s %s\n", left.c_str(), std::string(spec.help).c_str());
  }
  std::printf("\nPalettes of --palette: %s (%s is the default).\n", palette_preset_names().c_str(),
              default_palette_preset().name);
  std::printf(
      "\nReports go to standard error. Exit status: 0 done, 1 a file could not be loaded or written,\n"
      "2 wrong usage, 3 the colorization script reported an error (with --check: has errors).\n"
      "With --expect: 0 when no scene changed, 1 otherwise.\n");
}

}  // namespace vantor::cli

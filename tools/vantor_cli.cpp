// vantor-cli: runs a ROM headless, for tests, benchmarks and script authors.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "colorize/script.h"
#include "persist/battery.h"
#include "persist/save_moment.h"
#include "persist/state.h"
#include "platform/file_lock.h"
#include "platform/printable_text.h"
#include "sound/audio_recorder.h"
#include "system/finish_save.h"
#include "system/game_boy.h"
#include "tools/cli_options.h"
#include "tools/diagnostics.h"
#include "tools/input_script.h"
#include "tools/rom_info.h"
#include "tools/script_report.h"
#include "tools/video_report.h"
#include "video/screen_map.h"
#include "video/screenshot.h"
#include "video/tile_sheet.h"

namespace {

using vantor::AudioRecorder;
using vantor::GameBoy;
using vantor::Machine;
using vantor::cli::InputChange;
using vantor::cli::Options;

enum ExitCode { kExitOk = 0, kExitFailure = 1, kExitUsage = 2, kExitScriptError = 3 };

// Every message on standard error: paths, option values and input files
// come from outside, and their control bytes must not reach the terminal.
void report(const std::string& message) {
  std::fprintf(stderr, "vantor-cli: %s\n", vantor::printable_text(message).c_str());
}

// One line per new scene checksum, so that script authors can label sections.
void print_scene(long frame, uint32_t crc, vantor::SceneSection section) {
  const char* lead = section == vantor::SceneSection::None ? "" : "section ";
  std::printf("frame %ld: checksum %08x, %s%s\n", frame, crc, lead, vantor::scene_section_text(crc, section).c_str());
  std::fflush(stdout);
}

// frame is the number of the frame running, read whenever an observer reports.
void attach_observers(GameBoy& game_boy, const Options& options, const long& frame) {
  if (options.scenes) {
    game_boy.script.host.on_scene = [&frame](uint32_t crc, vantor::SceneSection section) {
      print_scene(frame, crc, section);
    };
  }
  if (options.serial) {
    game_boy.machine.host.serial_out = [](uint8_t byte) {
      std::putchar(byte);
      std::fflush(stdout);
    };
  }
}

// Without a script, or with one that selects no tiles, no scene is ever told
// apart: say so once, rather than print nothing at all.
void explain_silent_scenes(const GameBoy& game_boy) {
  const std::string path = vantor::script_path(game_boy.machine, game_boy.machine.unsaved.rom_path);
  if (game_boy.script.script_active == 0) {
    report("no scenes to report: no colorization script " + path);
    return;
  }
  const auto& selected = game_boy.colors.crc_tiles;
  if (std::all_of(selected.begin(), selected.end(), [](uint8_t bits) { return bits == 0; })) {
    report("no scenes to report: " + path + " selects no tiles (addtilecrc)");
  }
}

bool load_state_slot(Machine& machine, int slot) {
  const vantor::StateLoadOutcome outcome = vantor::state_load(machine, slot);
  if (outcome == vantor::StateLoadResult::Loaded) return true;
  report("cannot load save state " + vantor::state_path(machine, slot) + " (slot " + std::to_string(slot) +
         "): " + outcome.cause + "; nothing was loaded");
  return false;
}

bool save_state_slot(Machine& machine, int slot) {
  const vantor::WriteResult written = vantor::state_save(machine, slot);
  if (written) return true;
  report("cannot write save state " + vantor::state_path(machine, slot) + ": " + written.reason());
  return false;
}

// The game's progress in its cartridge RAM, kept as the desktop program keeps
// it: a game stopped in the middle of writing its save runs on until the save
// is whole, as the desktop program does at exit.
bool save_battery(GameBoy& game_boy, vantor::SaveMoment& moment) {
  Machine& machine = game_boy.machine;
  const std::string path = vantor::battery_path(machine);
  if (vantor::keeps_battery_file(machine) && !vantor::finish_save(game_boy, moment)) {
    report("warning: " + path + " was written while the game was still writing its save: it had not paused for " +
           std::to_string(vantor::SaveMoment::kLongestWaitSeconds) + " s");
  }
  const vantor::BatteryWriteResult written = vantor::battery_save(machine);
  if (!written.backup_problem.empty()) report("warning: " + written.backup_problem);
  if (written) return true;
  report("cannot write the battery file " + path + ": " + written.reason());
  return false;
}

bool save_screenshot(const Machine& machine, const std::string& path) {
  std::string error;
  if (vantor::write_screenshot(machine, path, error)) return true;
  report(error);
  return false;
}

bool save_png(const vantor::RgbCanvas& canvas, const std::string& path) {
  std::string error;
  if (vantor::write_rgb_png(canvas.rgb.data(), canvas.width, canvas.height, path, error)) return true;
  report(error);
  return false;
}

// The sheet shows which tiles the last frame used; the same list is printed
// for scripts to read.
bool save_tile_sheet(const GameBoy& game_boy, const std::string& path) {
  const Machine& machine = game_boy.machine;
  const vantor::TileSet shown = vantor::tiles_shown(machine);
  std::printf("tiles shown: %s\n", vantor::describe_tiles(shown).c_str());
  return save_png(vantor::draw_tile_sheet(machine, game_boy.colors, shown), path);
}

// --screen-tiles, --sprites and --map: where the last frame's tiles are.
bool report_video(const GameBoy& game_boy, const Options& options) {
  if (!options.screen_tiles && !options.sprites && options.map.empty()) return true;
  auto snapshot = std::make_unique<vantor::VideoSnapshot>();
  vantor::take_video_snapshot(game_boy, *snapshot);
  if (options.screen_tiles) std::fputs(vantor::cli::screen_tiles_text(*snapshot).c_str(), stdout);
  if (options.sprites) std::fputs(vantor::cli::sprites_text(*snapshot).c_str(), stdout);
  return options.map.empty() || save_png(vantor::draw_screen_map(*snapshot), options.map);
}

bool open_audio(AudioRecorder& audio, const std::string& path) {
  if (audio.open(path)) return true;
  report("cannot create audio file " + path);
  return false;
}

bool close_audio(AudioRecorder& audio, const std::string& path) {
  if (audio.close()) return true;
  report("cannot write audio file " + path);
  return false;
}

// The pad changes of --input or --input-text, none without either; nothing,
// with the fault printed, when they cannot be used.
std::optional<std::vector<InputChange>> load_input(const Options& options) {
  std::string error;
  std::optional<std::vector<InputChange>> changes =
      options.input_text      ? vantor::cli::parse_input(*options.input_text, ';', error)
      : options.input.empty() ? std::vector<InputChange>()
                              : vantor::cli::read_input_file(options.input, error);
  if (!changes) report(error);
  return changes;
}

// Work done once the ROM is loaded and before the first frame.
bool before_frames(GameBoy& game_boy, const Options& options, AudioRecorder& audio) {
  return (!options.load_state || load_state_slot(game_boy.machine, *options.load_state)) &&
         (options.audio.empty() || open_audio(audio, options.audio));
}

// Work done after every frame.
void after_frame(GameBoy& game_boy, const Options& options, AudioRecorder& audio, vantor::SaveMoment& moment) {
  if (!options.audio.empty()) audio.after_frame(game_boy.sound);
  moment.frame_done(game_boy.machine);
}

// While another program (a Vantor window) runs the same game, or one that
// shares its saves, its battery file and states are that program's: writing
// them too would silently undo its progress, or it ours. False, said once,
// unless --write-shared.
bool may_write_saves(const Options& options, const Machine& machine, vantor::FileLock& save_lock) {
  if (save_lock.lock(vantor::save_lock_path(machine)) != vantor::FileLock::State::HeldElsewhere ||
      options.write_shared) {
    return true;
  }
  if (options.battery || options.save_state) {
    report(options.rom +
           " is in use by another program: its battery file and save state are not written "
           "(--write-shared writes them anyway)");
  }
  return false;
}

// Work done once all frames have run. The battery file comes last, since a
// game in the middle of its save runs on for it, and whatever else fails: it
// holds the game's progress. A state asked for and not written because the
// game is shared fails the run.
bool after_frames(GameBoy& game_boy, const Options& options, AudioRecorder& audio, bool may_write,
                  vantor::SaveMoment& moment) {
  Machine& machine = game_boy.machine;
  const bool outputs_written = (options.audio.empty() || close_audio(audio, options.audio)) &&
                               (!options.save_state || (may_write && save_state_slot(machine, *options.save_state))) &&
                               (options.screenshot.empty() || save_screenshot(machine, options.screenshot)) &&
                               (options.tiles.empty() || save_tile_sheet(game_boy, options.tiles)) &&
                               report_video(game_boy, options);
  const bool battery_kept = !options.battery || !may_write || save_battery(game_boy, moment);
  return outputs_written && battery_kept;
}

void print_bench(long frames, double seconds) {
  const double per_second = seconds > 0 ? frames / seconds : 0.0;
  std::printf("%ld frames in %.3f s: %.0f frames/s, %.1fx real time\n", frames, seconds, per_second,
              per_second / vantor::kFramesPerSecond);
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!vantor::cli::parse_options(argc, argv, options, error)) {
    report(error);
    vantor::cli::print_usage(argv[0]);
    return kExitUsage;
  }
  if (options.help) {
    vantor::cli::print_usage(argv[0]);
    return kExitOk;
  }

  if (options.check) return vantor::cli::check_rom_script_command(options.rom, stdout, stderr);

  std::optional<std::vector<InputChange>> input_changes = load_input(options);
  if (!input_changes) return kExitUsage;
  vantor::cli::InputPlayer input(std::move(*input_changes));

  auto game_boy = std::make_unique<GameBoy>();
  Machine& machine = game_boy->machine;
  vantor::cli::Diagnostics diagnostics(stderr);
  diagnostics.attach(machine.host, game_boy->script.host);
  long frame = 0;
  attach_observers(*game_boy, options, frame);
  // --info shows full paths, so it loads the ROM by its absolute path.
  const std::string rom =
      options.info ? std::filesystem::absolute(options.rom).lexically_normal().string() : options.rom;
  const auto profile = options.hardware ? vantor::EmulationProfile::kHardware : vantor::EmulationProfile::kSpecified;
  const vantor::RomLoad loaded = vantor::load_rom(*game_boy, rom, profile);
  if (!loaded) {
    report("cannot load ROM " + options.rom + ": " + loaded.problem);
    return kExitFailure;
  }
  if (!loaded.problem.empty()) report("warning: " + options.rom + ": " + loaded.problem);
  if (!loaded.battery_problem.empty()) report("warning: " + loaded.battery_problem);
  if (options.info) {
    std::fputs(vantor::cli::describe_rom(machine).c_str(), stdout);
    return kExitOk;
  }
  vantor::FileLock save_lock;
  const bool may_write = may_write_saves(options, machine, save_lock);
  if (options.scenes) explain_silent_scenes(*game_boy);
  AudioRecorder audio;
  if (!before_frames(*game_boy, options, audio)) return kExitFailure;

  vantor::SaveMoment moment;
  moment.frame_done(machine);
  const auto start = std::chrono::steady_clock::now();
  for (; frame < options.frames; ++frame) {
    input.before_frame(frame, machine.unsaved.joypad_state);
    vantor::run_frame(*game_boy, true);
    after_frame(*game_boy, options, audio, moment);
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;

  if (!after_frames(*game_boy, options, audio, may_write, moment)) return kExitFailure;
  if (options.bench) print_bench(options.frames, elapsed.count());
  diagnostics.flush();
  return diagnostics.script_errors() == 0 ? kExitOk : kExitScriptError;
}

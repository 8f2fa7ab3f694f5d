// vantor-cli: runs a ROM headless, for tests, benchmarks and script authors.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "core/timing.h"
#include "platform/file_io.h"
#include "platform/file_lock.h"
#include "platform/printable_text.h"
#include "sound/wav_writer.h"
#include "system/cheat_code.h"
#include "system/console.h"
#include "tools/cli_options.h"
#include "tools/diagnostics.h"
#include "tools/input_script.h"
#include "tools/rom_info.h"
#include "tools/scene_log.h"
#include "tools/scene_tools.h"
#include "tools/script_report.h"
#include "tools/video_report.h"
#include "video/gif_file.h"
#include "video/png_file.h"
#include "video/screen_inspect.h"
#include "video/screen_map.h"

namespace {

using vantor::Console;
using vantor::WavWriter;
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

// The console's reports on standard error through diagnostics, and what the
// options ask for on standard output; frame is the number of the frame
// running, read whenever an observer reports.
void attach_sinks(Console& console, vantor::cli::Diagnostics& diagnostics, const Options& options, const long& frame) {
  vantor::Host host;
  vantor::ScriptHost script_host;
  diagnostics.attach(host, script_host);
  if (options.scenes) {
    script_host.on_scene = [&frame](uint32_t crc, vantor::SceneSection section) { print_scene(frame, crc, section); };
  }
  if (options.serial) {
    host.serial_out = [](uint8_t byte) {
      std::putchar(byte);
      std::fflush(stdout);
    };
  }
  console.attach(std::move(host));
  console.attach(std::move(script_host));
}

// Without a script, or with one that selects neither tiles nor map cells, no
// scene is ever told apart: say so once, rather than print nothing at all.
void explain_silent_scenes(const Console& console) {
  const vantor::ScriptReport script = console.script_report();
  if (!script.active) {
    report("no scenes to report: no colorization script " + script.path);
  } else if (!script.selects_tiles && !script.selects_map_cells) {
    report("no scenes to report: " + script.path + " selects no tiles (addtilecrc)");
  }
}

// A game with a script is drawn in its script's colours, whatever the
// palette asked for.
void explain_unused_palette(const Console& console) {
  const vantor::ScriptReport script = console.script_report();
  if (script.active) report("--palette is not used: " + script.path + " colours this game");
}

// A state loaded is drawn at once, as the window draws one loaded while
// paused, so that --frames 0 shows it and tells of its sprites and tiles.
bool load_state_slot(Console& console, int slot) {
  const vantor::StateLoadOutcome outcome = console.state_load(slot);
  if (outcome == vantor::StateLoadResult::Loaded) {
    console.draw_next_frame();
    return true;
  }
  report("cannot load save state " + console.state_path(slot) + " (slot " + std::to_string(slot) +
         "): " + outcome.cause + "; nothing was loaded");
  return false;
}

bool save_state_slot(Console& console, int slot) {
  const vantor::WriteResult written = console.state_save(slot);
  if (written) return true;
  report("cannot write save state " + console.state_path(slot) + ": " + written.reason());
  return false;
}

// The game's progress in its cartridge RAM, kept as the desktop program keeps
// it: a game stopped in the middle of writing its save runs on until the save
// is whole, as the desktop program does at exit.
bool save_battery(Console& console, vantor::SaveMoment& moment) {
  const std::string path = console.battery_path();
  if (console.keeps_battery_file() && !console.finish_save(moment)) {
    report("warning: " + path + " was written while the game was still writing its save: it had not paused for " +
           std::to_string(vantor::SaveMoment::kLongestWaitSeconds) + " s");
  }
  const vantor::BatteryWriteResult written = console.battery_save();
  if (!written.backup_problem.empty()) report("warning: " + written.backup_problem);
  if (written) return true;
  report("cannot write the battery file " + path + ": " + written.reason());
  return false;
}

bool save_png(const uint8_t* rgb, int width, int height, const std::string& path) {
  std::string error;
  if (vantor::write_rgb_png(rgb, width, height, path, error)) return true;
  report(error);
  return false;
}

bool save_png(const vantor::RgbCanvas& canvas, const std::string& path) {
  return save_png(canvas.rgb.data(), canvas.width, canvas.height, path);
}

bool save_screenshot(const Console& console, const std::string& path) {
  auto picture = std::make_unique<vantor::PictureRgb>();
  console.picture(*picture);
  return save_png(picture->data(), vantor::kScreenWidth, vantor::kScreenHeight, path);
}

// The sheet shows which tiles the last frame used; the same list is printed
// for scripts to read.
bool save_tile_sheet(const Console& console, const Options& options) {
  const vantor::TileSet shown = console.tiles_shown();
  std::printf("tiles shown: %s\n", vantor::describe_tiles(shown).c_str());
  const auto shades = options.raw_shades ? vantor::SheetShades::kAsStored : vantor::SheetShades::kByBgp;
  return save_png(console.tile_sheet(shown, shades), options.tiles);
}

// --screen-tiles, --sprites, --map and --tile-data: where the last frame's
// tiles are, and the line for a tile's picture.
bool report_video(const Console& console, const Options& options) {
  if (!options.screen_tiles && !options.sprites && options.map.empty() && !options.tile_data) return true;
  auto snapshot = std::make_unique<vantor::VideoSnapshot>();
  console.take_video_snapshot(*snapshot);
  if (options.tile_data) std::printf("%s\n", vantor::tile_data_rule_line(*snapshot, *options.tile_data).c_str());
  if (options.screen_tiles) std::fputs(vantor::cli::screen_tiles_text(*snapshot).c_str(), stdout);
  if (options.sprites) std::fputs(vantor::cli::sprites_text(*snapshot).c_str(), stdout);
  return options.map.empty() || save_png(vantor::draw_screen_map(*snapshot), options.map);
}

bool open_audio(WavWriter& audio, const std::string& path) {
  if (audio.open(path)) return true;
  report("cannot create audio file " + path);
  return false;
}

bool close_audio(WavWriter& audio, const std::string& path) {
  if (audio.close()) return true;
  report("cannot write audio file " + path);
  return false;
}

// --expect: the recording, whose run this run repeats; nothing, with the
// fault printed, when it cannot be read.
std::optional<vantor::cli::Expectations> load_expectations(Options& options) {
  std::vector<uint8_t> bytes;
  if (vantor::read_file_head(options.expect, vantor::kWholeFile, bytes) != vantor::ReadStatus::Ok) {
    report("cannot read " + options.expect);
    return std::nullopt;
  }
  std::string error;
  std::optional<vantor::cli::Expectations> expectations =
      vantor::cli::parse_expectations(std::string(bytes.begin(), bytes.end()), error);
  if (!expectations) {
    report(options.expect + ": " + error);
    return std::nullopt;
  }
  const vantor::cli::RunPlan& run = expectations->run;
  options.frames = run.frames;
  options.hardware = run.profile == vantor::EmulationProfile::kHardware;
  options.load_state = run.load_state;
  options.input_text = vantor::cli::input_text(run.input);
  options.cheats = run.cheats;
  options.palette = run.palette;
  return expectations;
}

// --expect and --draft-script, before anything runs: the recorded run takes
// the place of the options', and a draft that would replace a file is
// refused rather than found out after the run.
bool prepare_scene_tools(Options& options, std::unique_ptr<vantor::cli::ExpectationCheck>& check) {
  if (!options.expect.empty()) {
    std::optional<vantor::cli::Expectations> expectations = load_expectations(options);
    if (!expectations) return false;
    check = std::make_unique<vantor::cli::ExpectationCheck>(options.expect, std::move(*expectations));
  }
  if (!options.draft_script.empty() && std::filesystem::exists(options.draft_script)) {
    report(options.draft_script + " exists already: --draft-script writes a new file only, and leaves it as it is");
    return false;
  }
  return true;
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

// The codes of --cheat; nothing, with the first that cannot be used and
// why, when one cannot.
std::optional<std::vector<vantor::CheatCode>> parse_cheats(const Options& options) {
  std::vector<vantor::CheatCode> codes;
  for (const std::string& text : options.cheats) {
    const vantor::CheatParse parsed = vantor::parse_cheat(text);
    if (!parsed) {
      report("cheat " + text + " refused: " + parsed.problem);
      return std::nullopt;
    }
    codes.push_back(*parsed.code);
  }
  return codes;
}

bool open_gif(vantor::GifWriter& gif, const std::string& path) {
  std::string error;
  if (gif.open(path, false, error) == vantor::GifWriter::OpenResult::kOpened) return true;
  report(error);
  return false;
}

bool close_gif(vantor::GifWriter& gif) {
  std::string error;
  if (gif.close(error)) return true;
  report("cannot write the GIF file: " + error);
  return false;
}

// The files written frame by frame: the sound and the clip.
struct FrameFiles {
  WavWriter audio;
  vantor::GifWriter gif;
  std::unique_ptr<vantor::PictureRgb> picture = std::make_unique<vantor::PictureRgb>();
};

// Work done once the ROM is loaded and before the first frame.
bool before_frames(Console& console, const Options& options, FrameFiles& files) {
  return (!options.load_state || load_state_slot(console, *options.load_state)) &&
         (options.audio.empty() || open_audio(files.audio, options.audio)) &&
         (options.gif.empty() || open_gif(files.gif, options.gif));
}

// Work done after every frame. A failed write is remembered by the writer
// and reported when the file is closed.
void after_frame(Console& console, const Options& options, FrameFiles& files, vantor::SaveMoment& moment) {
  const vantor::CartRamActivity ram = console.cart_ram_activity();
  moment.frame_done(ram.writes, ram.enabled);
  if (!options.gif.empty()) {
    console.picture(*files.picture);
    files.gif.add(*files.picture);
  }
  if (options.audio.empty()) return;
  const std::span<const int16_t> samples = console.frame_sound();
  files.audio.write(samples.data(), samples.size() / 2);
}

// While another program (a Vantor window) runs the same game, or one that
// shares its saves, its battery file and states are that program's: writing
// them too would silently undo its progress, or it ours. False, said once,
// unless --write-shared.
bool may_write_saves(const Options& options, const Console& console, vantor::FileLock& save_lock) {
  if (save_lock.lock(console.save_lock_path()) != vantor::FileLock::State::HeldElsewhere || options.write_shared) {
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
bool after_frames(Console& console, const Options& options, FrameFiles& files, bool may_write,
                  vantor::SaveMoment& moment) {
  const bool outputs_written = (options.audio.empty() || close_audio(files.audio, options.audio)) &&
                               (options.gif.empty() || close_gif(files.gif)) &&
                               (!options.save_state || (may_write && save_state_slot(console, *options.save_state))) &&
                               (options.screenshot.empty() || save_screenshot(console, options.screenshot)) &&
                               (options.tiles.empty() || save_tile_sheet(console, options)) &&
                               report_video(console, options);
  const bool battery_kept = !options.battery || !may_write || save_battery(console, moment);
  return outputs_written && battery_kept;
}

bool write_scene_outputs(const Options& options, const vantor::cli::RunPlan& plan, const vantor::cli::SceneLog& log) {
  std::string error;
  if (vantor::cli::write_scene_outputs(options, plan, log, stdout, error)) return true;
  report(error);
  return false;
}

// The scenes that changed, said once on standard error; -1 when the
// pictures of a change could not be written.
int check_expectations(const vantor::cli::ExpectationCheck& check) {
  std::string error;
  const int changed = check.finish(stdout, error);
  if (changed < 0) {
    report(error);
    return changed;
  }
  report(changed == 0 ? "all " + std::to_string(check.scene_count()) + " scenes as recorded"
                      : std::to_string(changed) + " of " + std::to_string(check.scene_count()) + " scenes changed");
  return changed;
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

  std::unique_ptr<vantor::cli::ExpectationCheck> expectation_check;
  if (!prepare_scene_tools(options, expectation_check)) return kExitFailure;
  std::optional<std::vector<InputChange>> input_changes = load_input(options);
  if (!input_changes) return kExitUsage;
  const std::optional<std::vector<vantor::CheatCode>> cheats = parse_cheats(options);
  if (!cheats) return kExitUsage;
  const auto profile = options.hardware ? vantor::EmulationProfile::kHardware : vantor::EmulationProfile::kSpecified;
  const vantor::cli::RunPlan plan = {options.rom,    profile,        options.load_state, *input_changes,
                                     options.frames, options.cheats, options.palette};
  vantor::cli::InputPlayer input(std::move(*input_changes));

  Console console;
  vantor::cli::Diagnostics diagnostics(stderr);
  long frame = 0;
  attach_sinks(console, diagnostics, options, frame);
  // --info shows full paths, so it loads the ROM by its absolute path.
  const std::string rom =
      options.info ? std::filesystem::absolute(options.rom).lexically_normal().string() : options.rom;
  if (!options.palette.empty()) console.set_palette(vantor::find_palette_preset(options.palette)->colours);
  const vantor::RomLoad loaded = console.load_rom(rom, profile);
  if (!loaded) {
    report("cannot load ROM " + options.rom + ": " + loaded.problem);
    return kExitFailure;
  }
  if (!loaded.problem.empty()) report("warning: " + options.rom + ": " + loaded.problem);
  if (!loaded.battery_problem.empty()) report("warning: " + loaded.battery_problem);
  if (options.info) {
    std::fputs(vantor::cli::describe_rom(console).c_str(), stdout);
    return kExitOk;
  }
  vantor::FileLock save_lock;
  const bool may_write = may_write_saves(options, console, save_lock);
  if (options.scenes) explain_silent_scenes(console);
  if (!options.palette.empty()) explain_unused_palette(console);
  console.set_cheats(*cheats);
  FrameFiles files;
  if (!before_frames(console, options, files)) return kExitFailure;

  auto recorder = options.finds_scenes() ? std::make_unique<vantor::cli::SceneRecorder>(console) : nullptr;
  // From the game's power-on, what it does to its RAM.
  vantor::SaveMoment moment;
  const auto start = std::chrono::steady_clock::now();
  for (; frame < options.frames; ++frame) {
    input.before_frame(frame, console.joypad_state());
    console.run_frame(true);
    after_frame(console, options, files, moment);
    if (recorder) recorder->after_frame();
    if (expectation_check) expectation_check->after_frame(frame, console);
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  // Before the battery file is written: the sheet and the expectations run
  // the game again, and it must start from the same battery file.
  const bool scenes_written = !recorder || write_scene_outputs(options, plan, recorder->log());
  const int scenes_changed = expectation_check ? check_expectations(*expectation_check) : 0;

  if (!after_frames(console, options, files, may_write, moment) || !scenes_written) return kExitFailure;
  if (options.bench) print_bench(options.frames, elapsed.count());
  diagnostics.flush();
  // --expect answers whether the colours changed, whatever the script said.
  if (expectation_check) return scenes_changed == 0 ? kExitOk : kExitFailure;
  return diagnostics.script_errors() == 0 ? kExitOk : kExitScriptError;
}

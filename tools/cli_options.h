// Command-line options of the headless runner.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vantor::cli {

struct Options {
  std::string rom;
  long frames = 60;
  bool serial = false;
  bool bench = false;
  bool scenes = false;  // print each new scene checksum of the colorization script
  bool help = false;
  bool info = false;                      // print the cartridge's facts instead of running it
  bool check = false;                     // check the colorization script instead of running the game
  std::optional<int> load_state;          // slot restored before the first frame
  std::optional<int> save_state;          // slot written after the last frame
  std::string screenshot;                 // PNG of the last frame, written after running when set
  std::string audio;                      // WAV of the sound, mixed in step with the frames when set
  std::string tiles;                      // PNG sheet of the 384 tiles as coloured now, written after running when set
  bool raw_shades = false;                // the sheet shows colour number n in shade n rather than through BGP
  bool screen_tiles = false;              // print the tile numbers of the last frame's 20 x 18 cells
  bool sprites = false;                   // print the last frame's sprites on screen
  std::string map;                        // PNG of the last frame at 4x with its tile grid and numbers
  std::optional<int> tile_data;           // tile (0-383) whose addtiledatarule line is printed after running
  std::string input;                      // file of pad input, one "FRAME BUTTONS" entry per line
  std::optional<std::string> input_text;  // the same entries separated by ';'
  bool battery = true;                    // write the battery file after the last frame
  bool write_shared = false;              // write battery file and state even while another program runs the ROM
  bool hardware = false;                  // run by the hardware-exact profile instead of the specified one
  std::vector<std::string> cheats;        // Game Genie and GameShark codes in force from the first frame
  std::string gif;                        // animated GIF of the frames run, when set
  std::string palette;                    // preset of a game without a script, when set
  bool scene_report = false;              // print the scenes the run showed and how to tell them apart
  std::string scene_sheet;                // PNG of one picture per scene
  std::string draft_script;               // a new colorization script with a section per scene
  std::string expect_record;              // the coloured picture of each scene, to compare later runs with
  std::string expect;                     // a recording to replay and compare with

  // Anything that needs the scenes of the run found.
  bool finds_scenes() const {
    return scene_report || !scene_sheet.empty() || !draft_script.empty() || !expect_record.empty();
  }
};

// Fills options from argv. On a usage error returns false with a message.
bool parse_options(int argc, char** argv, Options& options, std::string& error);

void print_usage(const char* program);

}  // namespace vantor::cli

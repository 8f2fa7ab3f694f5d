// Finding, running and reloading the colorization script of the loaded game.
#pragma once

#include <cstdint>
#include <string>

#include "colorize/script_host.h"
#include "colorize/script_state.h"
#include "video/color_tables.h"
#include "video/video_snapshot.h"

namespace vantor {

struct Machine;

// The header's title bytes (0x134-0x142) up to the first NUL, unchanged.
std::string cartridge_title(const Machine& machine);

// The script works on the colour tables, reading the video memory and the
// cartridge title of the machine.

// The script's file name: the cartridge title up to its first NUL, with every
// byte other than a letter, a digit, a space, '-' or '.' replaced by '_', and
// ".pal.ini" appended.
std::string script_name(const Machine& machine);

// The script beside the ROM at rom_path, named after the cartridge title.
std::string script_path(const Machine& machine, const std::string& rom_path);

// Opens the script named after the cartridge title, runs its init label and,
// when that worked, watches the file for saves. Returns script_active.
int script_load(ScriptState& script, ColorTables& colors, const Machine& machine, const std::string& rom_path);

// Recomputes the scene checksum and runs its section when it changed. With
// checkeveryframe, the checksum has to settle first: see check_every_frame.
void colorize_check(ScriptState& script, ColorTables& colors, const Machine& machine);

// A saved state was restored: its tiles are a whole picture the game showed,
// not one it is still copying, so its section runs at once, also with
// checkeveryframe (which then goes on from this checksum as settled).
void colorize_state_restored(ScriptState& script, ColorTables& colors, const Machine& machine);

// With checkeveryframe, at the end of each frame: recomputes the checksum
// when tile data, or a map the checksum covers, was written since the last
// look, and runs the section of a new checksum once it has held for
// kSceneSettleFrames frame ends.
void check_every_frame(ScriptState& script, ColorTables& colors, Machine& machine);

// Resets the tables and runs the section labelled with the checksum, or else
// the default section.
SceneSection script_run_section(ScriptState& script, ColorTables& colors, uint32_t crc);

// scene_section_text (script_host.h) written into text without allocating.
void scene_section_text(uint32_t crc, SceneSection section, SceneSectionText& text);

// Runs the current scene's section again, from the file as it is now on
// disk, when the script was saved since the last frame, and notes in
// init_changed whether its init would now do something else.
void script_end_of_frame(ScriptState& script, ColorTables& colors, const Machine& machine);

}  // namespace vantor

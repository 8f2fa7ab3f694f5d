#include "colorize/script.h"

#include <cstdio>

#include "colorize/interpreter.h"
#include "core/cart/cart_type.h"
#include "core/machine.h"
#include "platform/file_io.h"

namespace vantor {

namespace {

// Path separators are not in these ranges, so a title cannot lead script_path into another
// directory.
bool allowed_in_name(uint8_t byte) {
  return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') || (byte >= '0' && byte <= '9') || byte == ' ' ||
         byte == '-' || byte == '.';
}

constexpr char kDefaultSection[] = "[default]";

// Padded to eight digits, so 0x1f gives [0000001f]. The digits must be lower-case, because labels
// are looked up by their lower-cased text.
std::string section_label(uint32_t crc) {
  char label[16];
  std::snprintf(label, sizeof label, "[%08x]", crc);
  return label;
}

// Runs the section of a checksum other than the last one, and tells the host.
void enter_scene(ScriptState& script, ColorTables& colors, uint32_t crc) {
  // script_load leaves last_vram_crc at 0, so a checksum of 0 runs nothing until another one has
  // been entered.
  if (crc != script.last_vram_crc) {
    script.last_section = script_run_section(script, colors, crc);
    script.scene_checked = true;
    if (script.host.on_scene) script.host.on_scene(crc, script.last_section);
  }
  script.last_vram_crc = crc;
}

// Notes the checksum seen now; a new one starts counting its frame ends afresh.
void see_checksum(ScriptState& script, uint32_t crc) {
  if (script.seen_known && crc == script.seen_crc) return;
  script.seen_known = true;
  script.seen_crc = crc;
  script.seen_frame_ends = 0;
}

// Takes the checksum as one that has held long enough already.
void settle_checksum(ScriptState& script, uint32_t crc) {
  see_checksum(script, crc);
  script.seen_frame_ends = kSceneSettleFrames;
}

// What the script's init does now, from blank tables, on an interpreter of
// its own that shows no box and reports no error: the same for the same
// file, whatever the game's tables hold. It runs the version the game's
// script holds, so that a reload reads no file for it.
std::unique_ptr<ColorTables> init_result(const ScriptFile& file) {
  auto tables = std::make_unique<ColorTables>();
  colorize_reset(*tables);
  ScriptInterpreter interpreter;
  interpreter.script_file.copy_from(file);
  script_run(interpreter, *tables, "init");
  return tables;
}

// The new version is read on the watcher's thread, so that the emulation
// thread only takes it up at the end of a frame: a large script read there
// would hold the game.
void watch_start(ScriptState& script, const std::string& path) {
  script.watcher->start(path, [&file = script.interpreter.script_file, &pending = script.script_reload_pending, path] {
    file.read_new_version(path);
    pending.store(1);
  });
}

}  // namespace

std::string cartridge_title(const Machine& machine) {
  const bool whole_title =
      machine.cart.rom_image != nullptr && machine.cart.rom_image_size >= kHeaderTitle + kHeaderTitleLength;
  return whole_title ? header_title(machine.cart.rom_image.get()) : "";
}

std::string script_name(const Machine& machine) {
  std::string name = cartridge_title(machine);
  for (char& c : name) {
    if (!allowed_in_name(static_cast<uint8_t>(c))) c = '_';
  }
  return name + ".pal.ini";
}

std::string script_path(const Machine& machine, const std::string& rom_path) {
  return directory_prefix_of(rom_path) + script_name(machine);
}

int script_load(ScriptState& script, ColorTables& colors, const Machine& machine, const std::string& rom_path) {
  script.last_vram_crc = 0;
  colorize_reset(colors);
  const std::string path = script_path(machine, rom_path);
  colors.crc_tiles.fill(0);
  colors.crc_map_cells.fill(0);
  colors.show_scene_checksum = false;
  colors.check_every_frame = false;
  script.scene_checked = false;
  script.seen_known = false;
  script.script_active = script_run(script.interpreter, colors, "init", path);
  script.init_changed = false;
  // A watcher belongs to the script that is running; without one, nothing
  // is left to watch.
  if (script.script_active != 0) {
    script.init_result = init_result(script.interpreter.script_file);
    watch_start(script, path);
  } else {
    script.init_result.reset();
    script.watcher->stop();
  }
  return script.script_active;
}

void colorize_check(ScriptState& script, ColorTables& colors, const Machine& machine) {
  if (script.script_active == 0) return;
  const uint32_t crc = vram_crc(machine, colors);
  if (colors.check_every_frame) {
    see_checksum(script, crc);
  } else {
    enter_scene(script, colors, crc);
  }
}

void colorize_state_restored(ScriptState& script, ColorTables& colors, const Machine& machine) {
  if (script.script_active == 0) return;
  const uint32_t crc = vram_crc(machine, colors);
  if (colors.check_every_frame) settle_checksum(script, crc);
  enter_scene(script, colors, crc);
}

void check_every_frame(ScriptState& script, ColorTables& colors, Machine& machine) {
  if (script.script_active == 0 || !colors.check_every_frame) return;
  Memories& mem = machine.mem;
  const bool written = mem.tile_data_written || (mem.map_written && crc_covers_maps(colors));
  mem.tile_data_written = false;
  mem.map_written = false;
  if (!script.seen_known || written) see_checksum(script, vram_crc(machine, colors));
  if (script.seen_frame_ends < kSceneSettleFrames) ++script.seen_frame_ends;
  if (script.seen_frame_ends == kSceneSettleFrames) enter_scene(script, colors, script.seen_crc);
}

SceneSection script_run_section(ScriptState& script, ColorTables& colors, uint32_t crc) {
  colorize_reset(colors);
  // A section that exists counts as run even if it reported errors, so the default never runs on
  // top of it.
  if (script_run(script.interpreter, colors, section_label(crc)) != 0) return SceneSection::Own;
  if (script_run(script.interpreter, colors, kDefaultSection) != 0) return SceneSection::Default;
  return SceneSection::None;
}

void scene_section_text(uint32_t crc, SceneSection section, SceneSectionText& text) {
  switch (section) {
    case SceneSection::Own: std::snprintf(text.data(), text.size(), "[%08x]", crc); return;
    case SceneSection::Default: std::snprintf(text.data(), text.size(), "%s", kDefaultSection); return;
    case SceneSection::None: break;
  }
  std::snprintf(text.data(), text.size(), "no section");
}

std::string scene_section_text(uint32_t crc, SceneSection section) {
  SceneSectionText text{};
  scene_section_text(crc, section, text);
  return text.data();
}

void script_end_of_frame(ScriptState& script, ColorTables& colors, const Machine& machine) {
  // Cleared before the section runs, so that a save made meanwhile is not lost.
  if (script.script_reload_pending.exchange(0) == 0) return;
  script.last_vram_crc = 0;
  if (script.script_active == 0) return;
  // The version the watcher read, whether the editor saved in place or
  // renamed a new file over the old one.
  script.interpreter.script_file.refresh();
  script.init_changed = script.init_result && *init_result(script.interpreter.script_file) != *script.init_result;
  const uint32_t crc = vram_crc(machine, colors);
  if (crc != 0) {
    script.last_section = script_run_section(script, colors, crc);
    script.scene_checked = true;
  }
  script.last_vram_crc = crc;
  if (script.host.on_script_reload) script.host.on_script_reload();
}

}  // namespace vantor

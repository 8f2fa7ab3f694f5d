#include "system/console.h"

#include <algorithm>

#include "colorize/script.h"
#include "colorize/script_file.h"
#include "core/cart/cart.h"
#include "core/cart/cart_type.h"
#include "persist/battery.h"
#include "persist/clock_trailer.h"
#include "platform/clock.h"
#include "sound/dc_blocker.h"
#include "sound/frame_sound.h"
#include "system/game_boy.h"
#include "system/next_frame.h"
#include "system/rom_file.h"
#include "system/rom_zip.h"
#include "video/tile_sheet.h"

namespace vantor {

struct Console::Priv {
  GameBoy game_boy;
  // Each game's sound is taken frame by frame from its power-on.
  FrameSound frame_sound;
  // The output stage of the device's sound: the audio thread's alone.
  DcBlocker output;
};

Console::Console() : priv_(std::make_unique<Priv>()) {}

Console::~Console() = default;

GameBoy& game_boy_of(Console& console) { return console.priv_->game_boy; }

RomLoad Console::load_rom(const std::string& path, EmulationProfile profile) {
  RomLoad loaded = vantor::load_rom(priv_->game_boy, path, profile);
  if (loaded) priv_->frame_sound = FrameSound{};
  return loaded;
}

bool Console::reset_game(EmulationProfile profile) {
  if (!vantor::reset_game(priv_->game_boy, profile)) return false;
  priv_->frame_sound = FrameSound{};
  return true;
}

bool Console::has_game() const { return priv_->game_boy.machine.cart.rom_image != nullptr; }

const std::string& Console::rom_path() const { return priv_->game_boy.machine.unsaved.rom_path; }

EmulationProfile Console::profile() const { return priv_->game_boy.machine.profile; }

RomFacts Console::rom_facts() const {
  if (!has_game()) return {};
  const Machine& m = priv_->game_boy.machine;
  const uint8_t* header = m.cart.rom_image.get();
  const CartType type =
      with_rules(m.profile, [&]<ProfileRules Rules>(Rules) { return cart_type<Rules>(header[kHeaderType]); });
  return {.rom_path = m.unsaved.rom_path,
          .title = cartridge_title(m),
          .script_path = script_path(m, m.unsaved.rom_path),
          .script_problem = script_file_problem(script_path(m, m.unsaved.rom_path)),
          .type_byte = header[kHeaderType],
          .controller = controller_name(type.controller),
          .known_type = type.known,
          .rom_size = m.cart.rom_size,
          .rom_size_byte = header[kHeaderRomSize],
          .ram_size = m.cart.cart_ram_size,
          .ram_size_byte = header[kHeaderRamSize],
          .ram_in_use = cart_ram_in_use(m),
          .ram_has_battery = cart_ram_has_battery(m),
          .battery_path = vantor::battery_path(m)};
}

GameIdentity Console::game_identity() const {
  if (!has_game()) return {};
  const uint8_t* header = priv_->game_boy.machine.cart.rom_image.get();
  return {header[kHeaderChecksum], header_title(header)};
}

void Console::set_palette(const DmgPalette& palette) {
  priv_->game_boy.player_palette = palette;
  apply_player_palette(priv_->game_boy);
}

const DmgPalette& Console::palette() const { return priv_->game_boy.player_palette; }

void Console::run_frame(bool render) { vantor::run_frame(priv_->game_boy, render); }

void Console::redraw_frame() { vantor::redraw_frame(priv_->game_boy); }

void Console::draw_next_frame() { vantor::draw_next_frame(priv_->game_boy); }

void Console::picture(PictureRgb& rgb) const {
  const uint32_t* frame_buffer = priv_->game_boy.machine.unsaved.frame_buffer.get();
  if (frame_buffer == nullptr) {
    rgb.fill(0);
    return;
  }
  frame_to_rgb(frame_buffer, rgb);
}

std::atomic<uint8_t>& Console::joypad_state() { return priv_->game_boy.machine.unsaved.joypad_state; }

void Console::mix_output(int16_t* frames) { vantor::mix_output(priv_->game_boy.sound, priv_->output, frames); }

std::span<const int16_t> Console::frame_sound() { return priv_->frame_sound.after_frame(priv_->game_boy.sound); }

WriteResult Console::state_save(int slot) { return vantor::state_save(priv_->game_boy.machine, slot); }

StateLoadOutcome Console::state_load(int slot) { return vantor::state_load(priv_->game_boy, slot); }

std::string Console::state_path(int slot) const { return vantor::state_path(priv_->game_boy.machine, slot); }

size_t Console::state_size() const { return state_encoded_size(priv_->game_boy.machine); }

size_t Console::state_size_limit() const { return has_game() ? state_encoded_size_limit(priv_->game_boy.machine) : 0; }

size_t Console::state_save(std::span<uint8_t> out) const {
  if (out.size() < state_size()) return 0;
  return state_encode_into(priv_->game_boy.machine, out);
}

StateLoadOutcome Console::state_load(std::span<const uint8_t> state) {
  if (!has_game()) return {StateLoadResult::Missing, "no game loaded"};
  return state_restore(priv_->game_boy, state);
}

BatteryWriteResult Console::battery_save() const { return vantor::battery_save(priv_->game_boy.machine); }

std::string Console::battery_path() const { return vantor::battery_path(priv_->game_boy.machine); }

bool Console::keeps_battery_file() const { return vantor::keeps_battery_file(priv_->game_boy.machine); }

std::string Console::save_lock_path() const { return vantor::save_lock_path(priv_->game_boy.machine); }

bool Console::finish_save(SaveMoment& moment) {
  while (moment.unsaved() && !moment.quiet() && !moment.overdue()) {
    run_frame(false);
    const CartRamActivity ram = cart_ram_activity();
    moment.frame_done(ram.writes, ram.enabled);
  }
  return !moment.unsaved() || moment.quiet();
}

bool Console::battery_image(BatteryImage& image) const { return vantor::battery_image(priv_->game_boy.machine, image); }

CartRamActivity Console::cart_ram_activity() const {
  const Machine& m = priv_->game_boy.machine;
  return {m.unsaved.cart_ram_writes, m.unsaved.cart_ram_closes, m.cart.ram_enabled != 0};
}

std::span<uint8_t> Console::battery_ram() {
  Machine& m = priv_->game_boy.machine;
  if (!has_game() || !cart_ram_has_battery(m)) return {};
  return {cart_ram_banks(m.cart), cart_ram_in_use(m)};
}

std::vector<uint8_t> Console::clock_save() const {
  const CartClock& clock = priv_->game_boy.machine.cart.hw.clock;
  if (!clock.present) return {};
  const ClockTrailer trailer = encode_clock_trailer(clock, platform::unix_time_now());
  return {trailer.begin(), trailer.end()};
}

std::optional<std::string> Console::clock_load(std::span<const uint8_t> trailer) {
  CartClock& clock = priv_->game_boy.machine.cart.hw.clock;
  if (!clock.present) return std::nullopt;
  const std::optional<DecodedClock> loaded = decode_clock_trailer(trailer, platform::unix_time_now());
  if (!loaded) return std::nullopt;
  // The controller's own registers (the one shown, the latch) stay as the
  // game left them: only the time is new.
  clock.counters = loaded->clock.counters;
  clock.latched = loaded->clock.latched;
  if (loaded->problem.empty()) return "";
  return "the clock cannot be right (" + loaded->problem + "): it starts again from zero";
}

void Console::set_cheats(std::span<const CheatCode> cheats) { vantor::set_cheats(priv_->game_boy, cheats); }

std::string Console::cheat_path() const { return rom_path_with_suffix(priv_->game_boy.machine, ".cht"); }

void Console::take_video_snapshot(VideoSnapshot& snapshot) const {
  vantor::take_video_snapshot(priv_->game_boy, snapshot);
}

TileSet Console::tiles_shown() const { return vantor::tiles_shown(priv_->game_boy.machine, priv_->game_boy.lines); }

RgbCanvas Console::tile_sheet(const TileSet& shown, SheetShades shades) const {
  return draw_tile_sheet(priv_->game_boy.machine, priv_->game_boy.colors, shown, shades);
}

ScriptReport Console::script_report() const {
  const GameBoy& game_boy = priv_->game_boy;
  const ScriptState& script = game_boy.script;
  const Lexer& lexer = script.interpreter.lexer;
  const auto& selected = game_boy.colors.crc_tiles;
  ScriptReport report{
      .path = has_game() ? script_path(game_boy.machine, game_boy.machine.unsaved.rom_path) : "",
      .active = script.script_active != 0,
      .errors = lexer.script_errors(),
      .first_error = lexer.first_error(),
      .selects_tiles = std::any_of(selected.begin(), selected.end(), [](uint8_t bits) { return bits != 0; }),
      .selects_map_cells = crc_covers_maps(game_boy.colors),
      .shows_scene_checksum = game_boy.colors.show_scene_checksum,
      .init_changed = script.init_changed,
      .scene = std::nullopt};
  if (report.active && script.scene_checked) report.scene = ScriptScene{script.last_vram_crc, script.last_section};
  return report;
}

uint32_t Console::lcd_switch_ons() const { return priv_->game_boy.lcd_switch_ons; }

ScriptCheck Console::check_script() const {
  const Machine& m = priv_->game_boy.machine;
  return check_rom_script(m, m.unsaved.rom_path);
}

void Console::attach(Host host) { priv_->game_boy.machine.host = std::move(host); }

void Console::attach(ScriptHost host) { priv_->game_boy.script.host = std::move(host); }

bool is_rom_file_name(const std::string& path) { return is_zip_path(path) || is_rom_member_name(path); }

std::optional<GameIdentity> game_identity_of(const std::string& rom_path) {
  std::vector<uint8_t> header;
  if (!read_rom_header(rom_path, header) || header.size() < kHeaderEnd) return std::nullopt;
  return GameIdentity{header[kHeaderChecksum], header_title(header.data())};
}

std::optional<ScriptCheck> check_script_of_rom(const std::string& rom_path) {
  std::vector<uint8_t> header;
  if (!read_rom_header(rom_path, header)) return std::nullopt;
  auto machine = std::make_unique<Machine>();
  machine->cart.rom_image = std::make_unique<uint8_t[]>(kHeaderEnd);
  std::copy(header.begin(), header.end(), machine->cart.rom_image.get());
  machine->cart.rom_image_size = kHeaderEnd;
  return check_rom_script(*machine, rom_path);
}

}  // namespace vantor

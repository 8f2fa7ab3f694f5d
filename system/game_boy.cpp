#include "system/game_boy.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "colorize/script.h"
#include "core/cart.h"
#include "core/cart_type.h"
#include "core/io.h"
#include "core/log.h"
#include "core/step_loop.h"
#include "persist/battery.h"
#include "platform/file_io.h"
#include "sound/sound.h"
#include "video/render.h"

namespace vantor {

namespace {

constexpr uint32_t kMinRomBuffer = 2 * kRomBankSize;

GameBoy& owner_of(void* owner) { return *static_cast<GameBoy*>(owner); }

void render_line_hook(void* owner, Machine& machine) { render_line(machine, owner_of(owner).colors); }

void scene_check_hook(void* owner, Machine& machine) {
  GameBoy& game_boy = owner_of(owner);
  colorize_check(game_boy.script, game_boy.colors, machine);
}

void sound_write_hook(void* owner, Machine& machine, uint8_t offset, uint8_t value) {
  sound_write(owner_of(owner).sound, machine.io, offset, value);
}

// The image is at least 32 KiB and a whole number of 16 KiB banks, so the
// bus can address both halves of the ROM area whatever the file holds.
uint32_t rom_buffer_size(uint32_t file_size) {
  const uint32_t raised = file_size < kMinRomBuffer ? kMinRomBuffer : file_size;
  return (raised + kRomBankSize - 1) / kRomBankSize * kRomBankSize;
}

// Only regular files of a plausible cartridge size are loaded; anything else
// leaves the machine as it was, and problem says why.
bool open_rom_file(const Host& host, const std::string& path, UniqueFile& file, uint32_t& size, std::string& problem) {
  errno = 0;
  file.reset(open_regular_file(path));
  struct stat info {};
  if (!file || fstat(fileno(file.get()), &info) != 0) {
    problem = errno != 0 ? std::strerror(errno) : "not a regular file";
    return false;
  }
  if (static_cast<uint64_t>(info.st_size) > kMaxRomFileSize) {
    log_error(host, "ROM file too large (%lld bytes; a cartridge holds at most 8 MiB)",
              static_cast<long long>(info.st_size));
    problem = "too large for a cartridge (" + std::to_string(info.st_size) + " bytes; at most 8 MiB)";
    return false;
  }
  if (static_cast<uint64_t>(info.st_size) < kHeaderEnd) {
    problem = "too short to hold a cartridge header (" + std::to_string(info.st_size) + " bytes)";
    return false;
  }
  size = static_cast<uint32_t>(info.st_size);
  return true;
}

void power_on_registers(Machine& m) {
  m.cpu_registers.af = 0x01B0;
  m.cpu_registers.bc = 0x0013;
  m.cpu_registers.de = 0x00D8;
  m.cpu_registers.hl = 0x0013;
  m.cpu_registers.sp = 0xFFFE;
  m.cpu_registers.pc = 0x0100;
  m.ime = 0;
  m.halted = 0;
  m.lcd_counter = 0;
  m.io[kLy] = 0;
  m.unimplemented_reported = false;
}

void clear_memories(Machine& m) {
  m.wram.fill(0);
  m.vram.fill(0);
  m.io.fill(0);
  m.oam.fill(0);
}

}  // namespace

GameBoy::GameBoy() {
  machine.hooks.owner = this;
  machine.hooks.render_line = render_line_hook;
  machine.hooks.scene_check = scene_check_hook;
  machine.hooks.sound_write = sound_write_hook;
  script.interpreter.lexer.set_host(machine.host);
}

RomLoad load_rom(GameBoy& game_boy, const std::string& path) {
  Machine& m = game_boy.machine;
  UniqueFile file;
  uint32_t file_size = 0;
  RomLoad result;
  if (!open_rom_file(m.host, path, file, file_size, result.problem)) return result;

  const uint32_t buffer_size = rom_buffer_size(file_size);
  auto image = std::make_unique<uint8_t[]>(buffer_size);
  if (std::fread(image.get(), 1, file_size, file.get()) != file_size) {
    result.problem = "cannot be read whole";
    return result;
  }
  file.reset();
  result = {true, header_fault(image.get())};

  m.rom_path = path;
  m.rom_image = std::move(image);
  m.rom_image_size = buffer_size;
  power_on_registers(m);
  if (!m.frame_buffer) m.frame_buffer = std::make_unique<uint32_t[]>(kFrameWidth * kFrameHeight);
  // Blank until the new game draws its first frame.
  std::fill_n(m.frame_buffer.get(), kFrameWidth * kFrameHeight, 0u);
  sound_reset(game_boy.sound, m.io);
  clear_memories(m);
  io_reset(m);
  cart_init(m, buffer_size);
  battery_load(m);
  script_load(game_boy.script, game_boy.colors, m, path);
  return result;
}

void run_frame(GameBoy& game_boy, bool render) {
  Machine& m = game_boy.machine;
  m.frame_done = 0;
  run_steps(m, render, kMaxFrameClocks);
  // The sweep of the audio thread updates its own copy of NR13/NR14; the I/O
  // page catches up here, on the emulation thread.
  sound_sync_io(game_boy.sound, m.io);
  script_end_of_frame(game_boy.script, game_boy.colors, m);
}

}  // namespace vantor

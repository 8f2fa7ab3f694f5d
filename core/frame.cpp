#include "core/frame.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "colorize/script.h"
#include "core/cart.h"
#include "core/cpu.h"
#include "core/halt_skip.h"
#include "core/io.h"
#include "core/log.h"
#include "core/machine.h"
#include "core/timers.h"
#include "persist/battery.h"
#include "persist/file_io.h"
#include "sound/sound.h"
#include "video/lcd.h"

namespace vantor {

namespace {

constexpr uint32_t kMinRomBuffer = 32768;
constexpr uint32_t kRomBankSize = 16384;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The image is at least 32 KiB and a whole number of 16 KiB banks, so the
// bus can address both halves of the ROM area whatever the file holds.
uint32_t rom_buffer_size(uint32_t file_size) {
  const uint32_t raised = file_size < kMinRomBuffer ? kMinRomBuffer : file_size;
  return (raised + kRomBankSize - 1) / kRomBankSize * kRomBankSize;
}

// Only regular files of a plausible cartridge size are loaded; anything else
// leaves the machine as it was.
bool open_rom_file(const std::string& path, File& file, uint32_t& size) {
  file.reset(open_regular_file(path));
  if (!file) return false;
  struct stat info {};
  if (fstat(fileno(file.get()), &info) != 0) return false;
  if (static_cast<uint64_t>(info.st_size) > kMaxRomFileSize) {
    log_error("ROM file too large (%lld bytes; a cartridge holds at most 8 MiB)",
              static_cast<long long>(info.st_size));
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

bool load_rom(Machine& m, const std::string& path) {
  File file;
  uint32_t file_size = 0;
  if (!open_rom_file(path, file, file_size)) return false;

  const uint32_t buffer_size = rom_buffer_size(file_size);
  auto image = std::make_unique<uint8_t[]>(buffer_size);
  if (std::fread(image.get(), 1, file_size, file.get()) != file_size) return false;
  file.reset();

  m.rom_path = path;
  m.rom_image = std::move(image);
  m.rom_image_size = buffer_size;
  power_on_registers(m);
  if (!m.frame_buffer) m.frame_buffer = std::make_unique<uint32_t[]>(kFrameWidth * kFrameHeight);
  sound_reset(m);
  clear_memories(m);
  io_reset(m);
  cart_init(m, buffer_size);
  battery_load(m);
  script_load(m, path);
  return true;
}

void run_frame(Machine& m, bool render) {
  m.frame_done = 0;
  int32_t clocks_run = 0;
  while (m.frame_done == 0 && clocks_run < kMaxFrameClocks) {
    const int32_t idle_clocks = halt_skip_clocks(m, kMaxFrameClocks - clocks_run);
    const int32_t clocks = idle_clocks + cpu_step(m) * 4;
    lcd_step(m, render, clocks);
    timers_step(m, clocks);
    clocks_run += clocks;
  }
  // The sweep of the audio thread updates its own copy of NR13/NR14; the I/O
  // page catches up here, on the emulation thread.
  sound_sync_io(m);
  script_end_of_frame(m);
}

}  // namespace vantor

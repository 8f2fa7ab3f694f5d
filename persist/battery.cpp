#include "persist/battery.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <span>
#include <vector>

#include "core/cart/cart.h"
#include "core/cart/cart_state.h"
#include "core/machine.h"
#include "persist/clock_trailer.h"
#include "persist/save_folder.h"
#include "platform/clock.h"
#include "platform/file_io.h"

namespace vantor {

static_assert(kMaxBatteryFileSize == kLargeCartRamCapacity + kClockTrailerSize,
              "the largest battery file: the largest RAM and the clock");

namespace {

constexpr std::string_view kBatterySuffix = ".sav";
constexpr char kBackupSuffix[] = ".bak";
constexpr char kLockSuffix[] = ".lock";

// Where the extension of the path's file name starts, or npos when the file
// name has none. A '.' in a directory name or at the start of the file name
// (a hidden file) does not start one.
size_t extension_start(const std::string& path) {
  const size_t name_start = directory_prefix_of(path).size();
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= name_start) return std::string::npos;
  return dot;
}

// The ROM's name with the extension of its file name replaced by suffix.
std::string path_with_suffix(const std::string& rom, std::string_view suffix) {
  std::string name = rom.substr(0, extension_start(rom)).append(suffix);
  // A ROM whose own extension is the suffix (game.sav) must not be the file
  // written for it.
  if (name == rom) name.append(suffix);
  return name;
}

uint32_t battery_size(const Machine& m) { return cart_ram_in_use(m); }

// The bytes after the RAM: a running clock takes them up; otherwise they are
// kept as they are, to be written back unchanged. What was wrong with them.
std::string take_clock_trailer(Machine& m, std::span<const uint8_t> trailer, int64_t now) {
  if (!is_clock_trailer(trailer)) return "";
  if (m.cart.hw.clock.present) {
    const std::optional<DecodedClock> decoded = decode_clock_trailer(trailer, now);
    if (!decoded) return "";
    m.cart.hw.clock = decoded->clock;
    return decoded->problem;
  }
  std::copy(trailer.begin(), trailer.end(), m.cart.kept_clock_trailer.begin());
  m.cart.kept_clock_trailer_size = static_cast<uint8_t>(trailer.size());
  return "";
}

std::string too_large_problem(const std::string& path) {
  return file_name_of(path) + " is larger than any battery file (more than " + std::to_string(kMaxBatteryFileSize) +
         " bytes): it is not read, and not replaced";
}

}  // namespace

// A cartridge clock keeps its time in the file even without RAM.
bool keeps_battery_file(const Machine& m) {
  return !m.unsaved.rom_path.empty() && (cart_ram_has_battery(m) || m.cart.hw.clock.present);
}

std::string battery_path(const Machine& m) { return rom_path_with_suffix(m, kBatterySuffix); }

std::string save_lock_path(const Machine& m) { return battery_path(m) + kLockSuffix; }

std::string rom_path_with_suffix(const Machine& m, std::string_view suffix) {
  return path_with_suffix(game_files_base(m.unsaved.rom_path), suffix);
}

std::string rom_file_to_read(const Machine& m, std::string_view suffix) {
  return file_to_read(rom_path_with_suffix(m, suffix), path_with_suffix(m.unsaved.rom_path, suffix));
}

std::string battery_load(Machine& m, int64_t now) {
  if (!keeps_battery_file(m)) return "";
  const std::string path = rom_file_to_read(m, kBatterySuffix);
  std::vector<uint8_t> bytes;
  // One byte past the largest battery file, to tell a larger one.
  if (read_file_head(path, kMaxBatteryFileSize + 1, bytes) != ReadStatus::Ok) return "";
  if (bytes.size() > kMaxBatteryFileSize) return too_large_problem(path);
  const size_t ram_read = std::min(bytes.size(), size_t{battery_size(m)});
  std::copy_n(bytes.begin(), ram_read, cart_ram_banks(m.cart));
  // A file longer than the RAM and a trailer shows no trailer.
  const std::string problem = take_clock_trailer(m, std::span<const uint8_t>(bytes).subspan(ram_read), now);
  if (problem.empty()) return "";
  return "the clock in " + file_name_of(path) + " cannot be right (" + problem + "): it starts again from zero";
}

bool battery_image(const Machine& m, BatteryImage& image, int64_t now) {
  if (!keeps_battery_file(m)) return false;
  image.path = battery_path(m);
  image.bytes.assign(cart_ram_banks(m.cart), cart_ram_banks(m.cart) + battery_size(m));
  if (m.cart.hw.clock.present) {
    const ClockTrailer trailer = encode_clock_trailer(m.cart.hw.clock, now);
    image.bytes.insert(image.bytes.end(), trailer.begin(), trailer.end());
  } else {
    image.bytes.insert(image.bytes.end(), m.cart.kept_clock_trailer.begin(),
                       m.cart.kept_clock_trailer.begin() + m.cart.kept_clock_trailer_size);
  }
  return true;
}

namespace {

// The previous file whole beside the file really written (a symbolic link is
// followed), with its permissions: a save kept private stays private in its
// backup. Only a regular file is a backup: one through a link would replace
// whatever the link leads to. Why none was kept, or "".
std::string keep_backup(const std::string& path, std::span<const uint8_t> previous) {
  int error = 0;
  const std::string written = follow_symlinks(path, error);
  if (written.empty()) return WriteResult{error}.reason();
  const std::string backup = written + kBackupSuffix;
  if (const std::string reason = non_regular_file_reason(backup, false); !reason.empty()) {
    return file_name_of(backup) + ": " + reason + ": it is left alone and no backup is kept";
  }
  const WriteResult result = write_file_atomically(backup, previous, file_permissions(written));
  return result ? "" : "cannot write " + file_name_of(backup) + ": " + result.reason();
}

}  // namespace

BatteryWriteResult battery_write(const std::string& path, std::span<const uint8_t> ram) {
  std::vector<uint8_t> previous;
  // One byte past the largest battery file, to tell a larger one.
  if (read_file_head(path, kMaxBatteryFileSize + 1, previous) == ReadStatus::Ok) {
    if (previous.size() > kMaxBatteryFileSize) return {{EFBIG}, {}};
    if (std::ranges::equal(previous, ram)) return {};
    // A backup that cannot be written must not cost the save itself.
    const std::string backup_problem = keep_backup(path, previous);
    return {write_file_atomically(path, ram), backup_problem};
  }
  return {write_file_atomically(path, ram), {}};
}

BatteryWriteResult battery_save(const Machine& m) {
  BatteryImage image;
  if (!battery_image(m, image, platform::unix_time_now())) return {};
  return battery_write(image.path, image.bytes);
}

}  // namespace vantor

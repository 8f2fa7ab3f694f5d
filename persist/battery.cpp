#include "persist/battery.h"

#include <algorithm>
#include <span>
#include <vector>

#include "core/cart/cart.h"
#include "core/machine.h"
#include "persist/clock_trailer.h"
#include "platform/clock.h"
#include "platform/file_io.h"

namespace vantor {

namespace {

constexpr std::string_view kBatterySuffix = ".sav";
constexpr char kBackupSuffix[] = ".bak";

// Where the extension of the path's file name starts, or npos when the file
// name has none. A '.' in a directory name or at the start of the file name
// (a hidden file) does not start one.
size_t extension_start(const std::string& path) {
  const size_t name_start = directory_prefix_of(path).size();
  const size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= name_start) return std::string::npos;
  return dot;
}

uint32_t battery_size(const Machine& m) { return cart_ram_in_use(m); }

// A cartridge clock keeps its time in the file even without RAM.
bool has_battery_file(const Machine& m) {
  return !m.unsaved.rom_path.empty() && (cart_ram_has_battery(m) || m.cart.hw.clock.present);
}

// The bytes after the RAM: a running clock takes them up; otherwise they are
// kept as they are, to be written back unchanged.
void take_clock_trailer(Machine& m, std::span<const uint8_t> trailer, int64_t now) {
  if (!is_clock_trailer(trailer)) return;
  if (m.cart.hw.clock.present) {
    if (std::optional<CartClock> clock = decode_clock_trailer(trailer, now)) m.cart.hw.clock = *clock;
    return;
  }
  std::copy(trailer.begin(), trailer.end(), m.cart.kept_clock_trailer.begin());
  m.cart.kept_clock_trailer_size = static_cast<uint8_t>(trailer.size());
}

}  // namespace

std::string battery_path(const Machine& m) { return rom_path_with_suffix(m, kBatterySuffix); }

std::string rom_path_with_suffix(const Machine& m, std::string_view suffix) {
  const std::string& rom = m.unsaved.rom_path;
  std::string name = rom.substr(0, extension_start(rom)).append(suffix);
  // A ROM whose own extension is the suffix (game.sav) must not be the file
  // written for it.
  if (name == rom) name.append(suffix);
  return name;
}

void battery_load(Machine& m, int64_t now) {
  if (!has_battery_file(m)) return;
  const size_t ram_size = battery_size(m);
  std::vector<uint8_t> bytes;
  // One byte past the longest trailer, so that a longer file shows no trailer.
  if (read_file_head(battery_path(m), ram_size + kClockTrailerSize + 1, bytes) != ReadStatus::Ok) {
    return;
  }
  const size_t ram_read = std::min(bytes.size(), ram_size);
  std::copy_n(bytes.begin(), ram_read, cart_ram_banks(m.cart));
  take_clock_trailer(m, std::span<const uint8_t>(bytes).subspan(ram_read), now);
}

bool battery_image(const Machine& m, BatteryImage& image, int64_t now) {
  if (!has_battery_file(m)) return false;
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
// backup. previous holds the file's head, read whole when longer.
void keep_backup(const std::string& path, std::vector<uint8_t>& previous, size_t head_size) {
  int error = 0;
  const std::string written = follow_symlinks(path, error);
  if (written.empty()) return;
  if (previous.size() == head_size && read_file_head(written, kWholeFile, previous) != ReadStatus::Ok) return;
  write_file_atomically(written + kBackupSuffix, previous, file_permissions(written));
}

}  // namespace

WriteResult battery_write(const std::string& path, std::span<const uint8_t> ram) {
  std::vector<uint8_t> previous;
  // One byte more than the RAM, so that a longer file never looks equal.
  const size_t head_size = ram.size() + 1;
  if (read_file_head(path, head_size, previous) == ReadStatus::Ok) {
    if (std::ranges::equal(previous, ram)) return {};
    // A backup that cannot be written must not cost the save itself.
    keep_backup(path, previous, head_size);
  }
  return write_file_atomically(path, ram);
}

WriteResult battery_save(const Machine& m) {
  BatteryImage image;
  if (!battery_image(m, image, platform::unix_time_now())) return {};
  return battery_write(image.path, image.bytes);
}

}  // namespace vantor

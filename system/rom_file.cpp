#include "system/rom_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/cart/cart.h"
#include "core/cart/cart_state.h"
#include "core/cart/cart_type.h"
#include "core/log.h"
#include "platform/file_io.h"
#include "system/rom_zip.h"

namespace vantor {

namespace {

// Whether size bytes can be a cartridge image; problem says why not, after
// what (empty for a ROM file, "its ROM NAME " for an archive's member).
bool plausible_size(const Host& host, uint64_t size, const std::string& what, std::string& problem) {
  if (size > kMaxRomFileSize) {
    log_error(host, "ROM file too large (%llu bytes; a cartridge holds at most %u MiB)",
              static_cast<unsigned long long>(size), kMaxRomFileSize >> 20);
    problem = what + "too large for a cartridge (" + std::to_string(size) + " bytes; at most " +
              std::to_string(kMaxRomFileSize >> 20) + " MiB)";
    return false;
  }
  if (size < kHeaderEnd) {
    problem = what + "too short to hold a cartridge header (" + std::to_string(size) + " bytes)";
    return false;
  }
  return true;
}

// A buffer as the cartridge takes the image of size bytes, zeros beyond it.
RomImage image_buffer(uint32_t size) {
  const uint32_t buffer_size = cart_image_size(size);
  return {std::make_unique<uint8_t[]>(buffer_size), size, buffer_size};
}

// Moves read into image unless it is a game for the Game Boy Color alone.
bool keep_for_this_console(RomImage& read, RomImage& image, std::string& problem) {
  if (read.bytes[kHeaderColourFlag] == kColourOnlyFlag) {
    problem = "it runs on the Game Boy Color alone (header byte 0x143 is 0xC0), and Vantor is a monochrome Game Boy";
    return false;
  }
  image = std::move(read);
  return true;
}

bool read_plain_image(const Host& host, std::FILE* file, RomImage& image, std::string& problem) {
  struct stat info {};
  if (fstat(fileno(file), &info) != 0) {
    problem = std::strerror(errno);
    return false;
  }
  if (!plausible_size(host, static_cast<uint64_t>(info.st_size), "", problem)) return false;
  image = image_buffer(static_cast<uint32_t>(info.st_size));
  if (std::fread(image.bytes.get(), 1, image.size, file) == image.size) return true;
  problem = "cannot be read whole";
  return false;
}

bool read_member_image(const Host& host, ZipRom& zip, RomImage& image, std::string& problem) {
  if (!plausible_size(host, zip.member_size(), "its ROM " + zip.member_name() + " is ", problem)) return false;
  image = image_buffer(static_cast<uint32_t>(zip.member_size()));
  return zip.read(image.bytes.get(), image.size, true, problem);
}

}  // namespace

// Only regular files are read: a named pipe would be waited on for ever.
bool read_rom_image(const Host& host, const std::string& path, RomImage& image, std::string& problem) {
  errno = 0;
  UniqueFile file(open_regular_file(path));
  if (!file) {
    problem = errno != 0 ? std::strerror(errno) : "not a regular file";
    return false;
  }
  RomImage read;
  if (is_zip_path(path)) {
    ZipRom zip;
    if (!zip.open(file.release(), problem) || !read_member_image(host, zip, read, problem)) return false;
  } else if (!read_plain_image(host, file.get(), read, problem)) {
    return false;
  }
  return keep_for_this_console(read, image, problem);
}

bool read_zip_rom_image(std::span<const uint8_t> archive, RomImage& image, std::string& problem) {
  ZipRom zip;
  RomImage read;
  if (!zip.open(archive, problem) || !read_member_image(Host{}, zip, read, problem)) return false;
  return keep_for_this_console(read, image, problem);
}

bool read_rom_header(const std::string& path, std::vector<uint8_t>& header) {
  if (!is_zip_path(path)) return read_file_head(path, kHeaderEnd, header) == ReadStatus::Ok;
  ZipRom zip;
  std::string problem;
  if (!zip.open(open_regular_file(path), problem)) return false;
  header.resize(std::min<uint64_t>(zip.member_size(), kHeaderEnd));
  return zip.read(header.data(), header.size(), false, problem);
}

}  // namespace vantor

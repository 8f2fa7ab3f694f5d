#include "system/rom_zip.h"

#include <zip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

namespace vantor {

namespace {

bool ends_with_any_case(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  return std::equal(ending.begin(), ending.end(), text.end() - static_cast<std::ptrdiff_t>(ending.size()),
                    [](char wanted, char c) { return wanted == std::tolower(static_cast<unsigned char>(c)); });
}

std::string error_text(zip_error_t& error) {
  std::string text = zip_error_strerror(&error);
  zip_error_fini(&error);
  return text;
}

}  // namespace

bool is_zip_path(const std::string& path) { return ends_with_any_case(path, ".zip"); }

bool is_rom_member_name(const std::string& name) {
  return ends_with_any_case(name, ".gb") || ends_with_any_case(name, ".gbc") || ends_with_any_case(name, ".sgb");
}

ZipRom::~ZipRom() {
  if (member_ != nullptr) zip_fclose(member_);
  // Opened for reading only: nothing to write back.
  if (archive_ != nullptr) zip_discard(archive_);
}

bool ZipRom::open(std::FILE* file, std::string& problem) {
  if (file == nullptr) {
    problem = "cannot be opened";
    return false;
  }
  zip_error_t error;
  zip_error_init(&error);
  // From here on the source closes the file.
  zip_source_t* source = zip_source_filep_create(file, 0, -1, &error);
  if (source == nullptr) std::fclose(file);
  return open_source(source, error, problem);
}

bool ZipRom::open(std::span<const uint8_t> archive, std::string& problem) {
  zip_error_t error;
  zip_error_init(&error);
  return open_source(zip_source_buffer_create(archive.data(), archive.size(), 0, &error), error, problem);
}

bool ZipRom::open_source(zip_source_t* source, zip_error_t& error, std::string& problem) {
  if (source != nullptr) archive_ = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (archive_ == nullptr) {
    if (source != nullptr) zip_source_free(source);
    problem = "not a .zip archive that can be read (" + error_text(error) + ")";
    return false;
  }
  zip_error_fini(&error);
  return find_rom(problem);
}

// Folders and files of other kinds (a text, a picture of the box) are passed
// over; the size comes from the archive's directory, before any byte of the
// member is read.
bool ZipRom::find_rom(std::string& problem) {
  const zip_int64_t count = zip_get_num_entries(archive_, 0);
  for (zip_int64_t index = 0; index < count; ++index) {
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(archive_, static_cast<zip_uint64_t>(index), 0, &stat) != 0) continue;
    if ((stat.valid & ZIP_STAT_NAME) == 0 || (stat.valid & ZIP_STAT_SIZE) == 0) continue;
    const std::string name = stat.name;
    if (name.ends_with('/') || !is_rom_member_name(name)) continue;
    index_ = static_cast<uint64_t>(index);
    name_ = name;
    size_ = stat.size;
    return true;
  }
  problem = "the archive holds no Game Boy ROM (.gb, .gbc or .sgb)";
  return false;
}

bool ZipRom::read(uint8_t* out, size_t count, bool whole, std::string& problem) {
  const auto damaged = [this, &problem](const std::string& why) {
    problem = "its ROM " + name_ + " is damaged in the archive (" + why + ")";
    return false;
  };
  member_ = zip_fopen_index(archive_, index_, 0);
  if (member_ == nullptr) return damaged(zip_strerror(archive_));
  size_t done = 0;
  while (done < count) {
    const zip_int64_t got = zip_fread(member_, out + done, count - done);
    if (got < 0) return damaged(zip_file_strerror(member_));
    if (got == 0) return damaged("shorter than the archive says");
    done += static_cast<size_t>(got);
  }
  if (!whole) return true;
  // Reading on to the member's end makes libzip compare its CRC-32; a byte
  // beyond the size the archive gave is as wrong as a bad checksum.
  uint8_t beyond = 0;
  const zip_int64_t got = zip_fread(member_, &beyond, 1);
  if (got < 0) return damaged(zip_file_strerror(member_));
  if (got > 0) return damaged("longer than the archive says");
  return true;
}

}  // namespace vantor

// The first Game Boy ROM of a .zip archive, read through libzip: players
// keep their games zipped, one game or several to an archive. Only the
// archive's directory and the one member are ever read, and no more of that
// member than its size asks for.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

typedef struct zip zip_t;
typedef struct zip_file zip_file_t;
typedef struct zip_source zip_source_t;
typedef struct zip_error zip_error_t;

namespace vantor {

// Whether the file is taken for an archive: its name ends in ".zip", in any
// letter case. A ROM is never looked for inside a file of another name.
bool is_zip_path(const std::string& path);

// Whether a member's name is one of a Game Boy ROM's: ".gb", ".gbc" or
// ".sgb", in any letter case.
bool is_rom_member_name(const std::string& name);

class ZipRom {
 public:
  ZipRom() = default;
  ~ZipRom();
  ZipRom(const ZipRom&) = delete;
  ZipRom& operator=(const ZipRom&) = delete;

  // Reads the archive's directory from the file, which it takes over, and
  // finds its first ROM in the archive's own order. False, with problem
  // set, for a file that is no readable archive or holds no ROM.
  bool open(std::FILE* file, std::string& problem);
  // The same for an archive held in memory, which must outlive this object.
  bool open(std::span<const uint8_t> archive, std::string& problem);

  // The ROM's name inside the archive, and its size as the archive says.
  const std::string& member_name() const { return name_; }
  uint64_t member_size() const { return size_; }

  // Reads the ROM's first count bytes (count no more than member_size) into
  // out. With whole set, the member must end right there and pass the
  // archive's check of its contents (CRC-32): a member that holds more, or
  // other bytes, than the archive says is damaged. False, with problem set,
  // when reading fails; call once.
  bool read(uint8_t* out, size_t count, bool whole, std::string& problem);

 private:
  // Takes the source (null when it could not be made, error saying why).
  bool open_source(zip_source_t* source, zip_error_t& error, std::string& problem);
  bool find_rom(std::string& problem);

  zip_t* archive_ = nullptr;
  zip_file_t* member_ = nullptr;
  uint64_t index_ = 0;
  std::string name_;
  uint64_t size_ = 0;
};

}  // namespace vantor

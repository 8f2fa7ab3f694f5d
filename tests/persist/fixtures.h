// Cartridges and checks shared by the persistence tests.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "support/test_support.h"

namespace vantor::test {

inline constexpr uint8_t kTypeMbc1RamBattery = 0x03;
inline constexpr uint8_t kRomCode64K = 0x01;  // four 16 KiB banks
inline constexpr uint8_t kRamCodeNone = 0x00;
inline constexpr uint8_t kRamCode2K = 0x01;
inline constexpr uint8_t kRamCode8K = 0x02;
inline constexpr uint8_t kRamCode32K = 0x03;

// A 64 KiB MBC1 cartridge with the given RAM size code. Its code is a tight
// loop at the entry point, so it runs without leaving the ROM.
inline RomSpec cartridge_with_ram(uint8_t ram_code) {
  RomSpec spec;
  spec.code = {0x18, 0xFE};  // JR -2
  spec.type = kTypeMbc1RamBattery;
  spec.rom_code = kRomCode64K;
  spec.ram_code = ram_code;
  spec.size = 65536;
  return spec;
}

// Every file in the folder, so that tests can see that nothing was left over.
inline std::vector<std::filesystem::path> files_in(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) files.push_back(entry.path().filename());
  std::sort(files.begin(), files.end());
  return files;
}

// Limits the size of files this process may write, as a full disk would:
// writes past the limit fail with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    getrlimit(RLIMIT_FSIZE, &previous_);
    rlimit limited = previous_;
    limited.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limited);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, previous_handler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*previous_handler_)(int) = nullptr;
};

// Bytes that differ from their neighbours and from other seeds.
inline std::vector<uint8_t> pattern(size_t size, uint8_t seed) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7 + (i >> 8));
  return bytes;
}

}  // namespace vantor::test

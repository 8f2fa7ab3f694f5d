#include "fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

namespace vantor::fuzz {

const std::string& scratch_folder() {
  static const std::string folder = [] {
    char pattern[] = "/tmp/vantor-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) abort();
    return std::string(pattern);
  }();
  static const bool cleanup_registered = [] { return std::atexit([] { std::filesystem::remove_all(folder); }) == 0; }();
  (void)cleanup_registered;
  return folder;
}

void write_input(const std::string& path, const uint8_t* data, size_t size) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) abort();
  const bool written = std::fwrite(data, 1, size, file) == size;
  if (std::fclose(file) != 0 || !written) abort();
}

}  // namespace vantor::fuzz

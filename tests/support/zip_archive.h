// .zip archives written for the tests, through libzip, with the members in
// the order given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vantor::test {

struct ZipMember {
  std::string name;  // a name ending in '/' is a folder
  std::vector<uint8_t> bytes;
};

// Deflated, as archivers write them by default; throws when it cannot be written.
void write_zip(const std::filesystem::path& path, const std::vector<ZipMember>& members);

}  // namespace vantor::test

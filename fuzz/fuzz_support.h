// What the fuzz targets share: a private scratch folder for the files an
// input becomes, removed when the fuzzer exits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vantor::fuzz {

// The scratch folder of this process, created on first use.
const std::string& scratch_folder();

// Writes the bytes as the whole file at path; aborts if that fails, since a
// target that cannot write its input tests nothing.
void write_input(const std::string& path, const uint8_t* data, size_t size);

}  // namespace vantor::fuzz

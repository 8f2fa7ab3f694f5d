// Writing 8-bit RGB pictures as PNG files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor {

inline constexpr int kRgbBytesPerPixel = 3;

// `rgb` holds width x height pixels of red, green and blue bytes, row by row
// from the top. On failure returns false with a readable reason in `error`
// ("cannot write PATH: reason"), and leaves no partial file behind.
bool write_rgb_png(const uint8_t* rgb, int width, int height, const std::string& png_path, std::string& error);

// The PNG file's bytes, for a file written some other way (atomically);
// empty when they cannot be made.
std::vector<uint8_t> rgb_png_bytes(const uint8_t* rgb, int width, int height);

enum class NewPngResult { Written, Exists, Failed };

// The same in a file that must not exist yet: Exists, with nothing written,
// when something already has that name (even if it appeared a moment ago).
NewPngResult write_new_rgb_png(const uint8_t* rgb, int width, int height, const std::string& png_path,
                               std::string& error);

}  // namespace vantor

// A 44100 Hz, 16-bit stereo PCM WAV file written as the samples come.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/file_io.h"

namespace vantor {

class WavWriter {
 public:
  // Creates the file (replacing it) with a header whose sizes close() fills in.
  // False when the file cannot be created.
  bool open(const std::string& path);
  // Appends interleaved left/right frames. False when the write fails or the
  // file would outgrow the 4 GiB a WAV header can describe.
  bool write(const int16_t* frames, size_t frame_count);
  // Completes the header and closes the file. False if anything failed since open.
  bool close();

 private:
  bool write_header();
  bool write_samples(const int16_t* samples, size_t count);

  UniqueFile file_;
  uint32_t data_bytes_ = 0;
  bool failed_ = false;
};

}  // namespace vantor

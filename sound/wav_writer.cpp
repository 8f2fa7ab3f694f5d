#include "sound/wav_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <limits>

#include "sound/sound_unit.h"

namespace vantor {

namespace {

constexpr uint16_t kChannels = 2;
constexpr uint16_t kBitsPerSample = 16;
constexpr uint16_t kBlockAlign = kChannels * kBitsPerSample / 8;
constexpr uint32_t kHeaderBytes = 44;
constexpr uint32_t kPcmFormatBytes = 16;
constexpr uint16_t kPcmFormat = 1;
constexpr uint32_t kMaxDataBytes = std::numeric_limits<uint32_t>::max() - kHeaderBytes;

void put16(uint8_t*& out, uint16_t value) {
  *out++ = static_cast<uint8_t>(value);
  *out++ = static_cast<uint8_t>(value >> 8);
}

void put32(uint8_t*& out, uint32_t value) {
  put16(out, static_cast<uint16_t>(value));
  put16(out, static_cast<uint16_t>(value >> 16));
}

void put_tag(uint8_t*& out, const char (&tag)[5]) {
  for (int i = 0; i < 4; ++i) *out++ = static_cast<uint8_t>(tag[i]);
}

}  // namespace

bool WavWriter::open(const std::string& path) {
  file_.reset(std::fopen(path.c_str(), "wb"));
  data_bytes_ = 0;
  failed_ = !file_ || !write_header();
  return !failed_;
}

// The file is little-endian whatever the host's byte order.
bool WavWriter::write_header() {
  std::array<uint8_t, kHeaderBytes> header{};
  uint8_t* out = header.data();
  put_tag(out, "RIFF");
  put32(out, kHeaderBytes - 8 + data_bytes_);
  put_tag(out, "WAVE");
  put_tag(out, "fmt ");
  put32(out, kPcmFormatBytes);
  put16(out, kPcmFormat);
  put16(out, kChannels);
  put32(out, kSampleRate);
  put32(out, kSampleRate * kBlockAlign);
  put16(out, kBlockAlign);
  put16(out, kBitsPerSample);
  put_tag(out, "data");
  put32(out, data_bytes_);
  return std::fwrite(header.data(), 1, header.size(), file_.get()) == header.size();
}

// WAV samples are little-endian; on such a host they are written as they are.
bool WavWriter::write_samples(const int16_t* samples, size_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    return std::fwrite(samples, sizeof(int16_t), count, file_.get()) == count;
  } else {
    std::array<uint8_t, 1024> bytes{};
    while (count > 0) {
      const size_t chunk = std::min(count, bytes.size() / sizeof(int16_t));
      uint8_t* out = bytes.data();
      for (size_t i = 0; i < chunk; ++i) put16(out, static_cast<uint16_t>(samples[i]));
      if (std::fwrite(bytes.data(), sizeof(int16_t), chunk, file_.get()) != chunk) return false;
      samples += chunk;
      count -= chunk;
    }
    return true;
  }
}

bool WavWriter::write(const int16_t* frames, size_t frame_count) {
  if (failed_ || !file_) return false;
  if (frame_count > (kMaxDataBytes - data_bytes_) / kBlockAlign) {
    failed_ = true;
    return false;
  }
  if (!write_samples(frames, frame_count * kChannels)) {
    failed_ = true;
    return false;
  }
  data_bytes_ += static_cast<uint32_t>(frame_count * kBlockAlign);
  return true;
}

bool WavWriter::close() {
  if (!file_) return false;
  if (!failed_) failed_ = std::fseek(file_.get(), 0, SEEK_SET) != 0 || !write_header();
  if (std::fclose(file_.release()) != 0) failed_ = true;
  return !failed_;
}

}  // namespace vantor

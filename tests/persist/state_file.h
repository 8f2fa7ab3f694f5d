// A save-state file taken apart and put together again by the tests' own
// reading of the layout, as any other program following it would.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vantor::test {

enum StateBlock {
  kRegisterBlock,
  kWramBlock,
  kVramBlock,
  kIoBlock,
  kOamBlock,
  kCartRamBlock,
  kBankBlock,
  kStateBlocks
};

inline constexpr size_t kMagicSize = 8;

inline uint32_t le32(const std::vector<uint8_t>& bytes, size_t offset) {
  return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
         static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

inline void put_le32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = static_cast<uint8_t>(value >> (8 * i));
}

struct StateFile {
  std::string magic;
  std::vector<std::vector<uint8_t>> blocks;

  // Expects a well-formed file.
  static StateFile parse(const std::vector<uint8_t>& bytes) {
    StateFile file{std::string(bytes.begin(), bytes.begin() + kMagicSize), {}};
    size_t offset = kMagicSize;
    for (int i = 0; i < kStateBlocks; ++i) {
      const uint32_t length = le32(bytes, offset);
      file.blocks.emplace_back(bytes.begin() + offset + 4, bytes.begin() + offset + 4 + length);
      offset += 4 + length;
    }
    return file;
  }

  // Where each block's length field starts.
  std::vector<size_t> length_offsets() const {
    std::vector<size_t> offsets;
    size_t offset = kMagicSize;
    for (const auto& block : blocks) {
      offsets.push_back(offset);
      offset += 4 + block.size();
    }
    return offsets;
  }

  std::vector<uint8_t> bytes() const {
    std::vector<uint8_t> out(magic.begin(), magic.end());
    for (const auto& block : blocks) {
      const size_t at = out.size();
      out.resize(at + 4);
      put_le32(out, at, static_cast<uint32_t>(block.size()));
      out.insert(out.end(), block.begin(), block.end());
    }
    return out;
  }
};

}  // namespace vantor::test

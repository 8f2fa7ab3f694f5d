// The cartridge header's fields that Vantor reads, and which bank controller
// a cartridge type byte runs as.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vantor {

inline constexpr uint16_t kHeaderTitle = 0x134;
inline constexpr size_t kHeaderTitleLength = 15;  // 0x134-0x142
inline constexpr uint16_t kHeaderType = 0x147;
inline constexpr uint16_t kHeaderRomSize = 0x148;
inline constexpr uint16_t kHeaderRamSize = 0x149;

enum class CartController : uint8_t { None, Mbc1, Mbc2, Mbc3 };

struct CartType {
  CartController controller;
  bool known;  // false for a type byte no controller claims: it runs as MBC3
};

constexpr CartType cart_type(uint8_t type_byte) {
  switch (type_byte) {
    case 0x00: case 0x08: case 0x09:
      return {CartController::None, true};
    case 0x01: case 0x02: case 0x03:
      return {CartController::Mbc1, true};
    case 0x05: case 0x06:
      return {CartController::Mbc2, true};
    case 0x0F: case 0x10: case 0x11: case 0x12: case 0x13:
      return {CartController::Mbc3, true};
    default:
      return {CartController::Mbc3, false};
  }
}

constexpr const char* controller_name(CartController controller) {
  switch (controller) {
    case CartController::None: return "none";
    case CartController::Mbc1: return "MBC1";
    case CartController::Mbc2: return "MBC2";
    case CartController::Mbc3: return "MBC3";
  }
  return "";
}

}  // namespace vantor

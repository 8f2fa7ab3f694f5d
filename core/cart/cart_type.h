// The cartridge header's fields that Vantor reads, and which bank controller
// a cartridge type byte runs as.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/profile.h"

namespace vantor {

inline constexpr uint16_t kHeaderLogo = 0x104;
inline constexpr uint16_t kHeaderTitle = 0x134;
inline constexpr size_t kHeaderTitleLength = 15;  // 0x134-0x142
inline constexpr uint16_t kHeaderColourFlag = 0x143;
inline constexpr uint16_t kHeaderType = 0x147;
inline constexpr uint16_t kHeaderRomSize = 0x148;
inline constexpr uint16_t kHeaderRamSize = 0x149;
inline constexpr uint16_t kHeaderChecksum = 0x14D;  // over 0x134-0x14C
inline constexpr size_t kHeaderEnd = 0x150;         // a shorter file holds no whole header

// The logo the console scrolls down at power-on, compared byte for byte
// with the cartridge's copy: a cartridge without it does not start.
inline constexpr std::array<uint8_t, 48> kLogo = {
    0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B, 0x03, 0x73, 0x00, 0x83, 0x00, 0x0C, 0x00, 0x0D,
    0x00, 0x08, 0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E, 0xDC, 0xCC, 0x6E, 0xE6, 0xDD, 0xDD, 0xD9, 0x99,
    0xBB, 0xBB, 0x67, 0x63, 0x6E, 0x0E, 0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E};

// The header checksum as the console computes it over a whole header.
constexpr uint8_t header_checksum(const uint8_t* header) {
  uint8_t sum = 0;
  for (uint16_t address = kHeaderTitle; address < kHeaderChecksum; ++address) {
    sum = static_cast<uint8_t>(sum - header[address] - 1);
  }
  return sum;
}

// The title bytes of a whole header (0x134-0x142) up to the first NUL, unchanged.
inline std::string header_title(const uint8_t* header) {
  const uint8_t* title = header + kHeaderTitle;
  const uint8_t* end = std::find(title, title + kHeaderTitleLength, 0);
  return std::string(title, end);
}

// What the console's own start-up test finds wrong with a whole header: ""
// when it would start the cartridge.
inline std::string header_fault(const uint8_t* header) {
  const bool logo = std::equal(kLogo.begin(), kLogo.end(), header + kHeaderLogo);
  const bool checksum = header_checksum(header) == header[kHeaderChecksum];
  if (logo && checksum) return "";
  if (!logo && !checksum) return "its header fails the console's logo and header-checksum tests";
  return std::string("its header fails the console's ") + (logo ? "header-checksum" : "logo") + " test";
}

enum class CartController : uint8_t { None, Mbc1, Mbc2, Mbc3, Mbc5 };

struct CartType {
  CartController controller;
  bool known;           // false for a type byte no controller claims: it runs as MBC3
  bool clock = false;   // an MBC3 with its real-time clock
  bool rumble = false;  // an MBC5 whose RAM bank register's bit 3 drives a motor
};

// The controller a cartridge type byte runs as, by the profile's rules.
template <ProfileRules Rules = SpecifiedRules>
constexpr CartType cart_type(uint8_t type_byte);

// The specified profile knows MBC1-3 only and runs everything else as MBC3.
template <>
constexpr CartType cart_type<SpecifiedRules>(uint8_t type_byte) {
  switch (type_byte) {
    case 0x00:
    case 0x08:
    case 0x09: return {CartController::None, true};
    case 0x01:
    case 0x02:
    case 0x03: return {CartController::Mbc1, true};
    case 0x05:
    case 0x06: return {CartController::Mbc2, true};
    case 0x0F:
    case 0x10:
    case 0x11:
    case 0x12:
    case 0x13: return {CartController::Mbc3, true};
    default: return {CartController::Mbc3, false};
  }
}

// The hardware profile adds MBC5 and the clock of MBC3 cartridges.
template <>
constexpr CartType cart_type<HardwareRules>(uint8_t type_byte) {
  switch (type_byte) {
    case 0x0F:
    case 0x10: return {CartController::Mbc3, true, true};
    case 0x19:
    case 0x1A:
    case 0x1B: return {CartController::Mbc5, true};
    case 0x1C:
    case 0x1D:
    case 0x1E: return {CartController::Mbc5, true, false, true};
    default: return cart_type<SpecifiedRules>(type_byte);
  }
}

constexpr const char* controller_name(CartController controller) {
  switch (controller) {
    case CartController::None: return "none";
    case CartController::Mbc1: return "MBC1";
    case CartController::Mbc2: return "MBC2";
    case CartController::Mbc3: return "MBC3";
    case CartController::Mbc5: return "MBC5";
  }
  return "";
}

}  // namespace vantor

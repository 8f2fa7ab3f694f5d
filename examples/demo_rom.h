// The demo cartridge: a 32 KiB ROM-only game with a title screen, a
// playfield and a second screen, assembled here instruction by instruction,
// so that script authors and tests have a game to colour and drive.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace vantor::demo {

// The header title; it names the colorization script VANTORDEMO.pal.ini.
inline constexpr std::string_view kDemoTitle = "VANTORDEMO";

std::vector<uint8_t> build_demo_rom();

}  // namespace vantor::demo

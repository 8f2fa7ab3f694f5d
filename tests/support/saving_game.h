// A game that saves as games do, for the tests of the battery file: in
// bursts of several frames, a bank of its RAM at a time, switching the RAM
// off after each bank, so that a battery file taken at the wrong moment holds
// parts of two saves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vantor::test {

// The game's RAM: four banks of 8 KiB.
inline constexpr size_t kSavingGameRamSize = 32768;

// An MBC3 cartridge with 32 KiB of battery RAM. Its game waits 40 frames,
// then writes save number n + 1 (n the last, 0 at power-on) into every byte of
// the four banks in turn: for each bank the RAM is switched on, the bank
// filled (about five and a half frames) and the RAM switched off, then two
// frames pass before the next bank. A burst takes about 30 frames, and
// starts again 40 frames after it ends.
std::vector<uint8_t> saving_game_rom();

// Whether bytes are one whole save of that game: the four banks, every byte
// of them holding the same save number.
bool holds_one_whole_save(const std::vector<uint8_t>& bytes);

}  // namespace vantor::test

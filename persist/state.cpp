#include "persist/state.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>

#include "core/apu/apu.h"
#include "core/bus/bus.h"
#include "core/cart/cart.h"
#include "core/cart/cart_clock.h"
#include "core/cart/cart_type.h"
#include "core/machine.h"
#include "core/timing.h"
#include "persist/battery.h"
#include "persist/state_lcd.h"
#include "platform/file_io.h"

namespace vantor {

namespace {

// File layout: the magic, then seven blocks, each a 32-bit little-endian
// length followed by that many bytes, in the order of Block.
constexpr std::string_view kMagic = "VTSSv1.0";
constexpr size_t kLengthSize = 4;
// Readers hold a block in a buffer of this size; no block may be longer.
constexpr uint32_t kMaxBlockLength = 32768;

enum Block { kRegisterBlock, kWramBlock, kVramBlock, kIoBlock, kOamBlock, kCartRamBlock, kBankBlock, kBlockCount };
using Blocks = std::array<std::span<const uint8_t>, kBlockCount>;

// The hardware profile's cartridge RAM beyond what the cartridge RAM block
// holds (MBC5's 64 and 128 KiB) follows the last block as one more block,
// only when there is such RAM. The specified profile never looks past the
// last block, so it loads these states as it loads any other.
constexpr uint32_t kMaxRamBeyondLength = kLargeCartRamCapacity - kMaxBlockLength;
// Bytes past the blocks are never looked at.
constexpr size_t kMaxStateFileSize =
    kMagic.size() + kBlockCount * (kLengthSize + kMaxBlockLength) + kLengthSize + kMaxRamBeyondLength;

// The register block: the pairs BC, DE, HL, AF low byte first, then SP, PC,
// ime and halted. The hardware profile adds its processor states at the end,
// where the specified profile, which reads only the leading part of a longer
// block, never looks.
enum RegisterByte {
  kPairsByte = 0,
  kSpByte = 8,
  kPcByte = 10,
  kImeByte = 12,
  kHaltedByte = 13,
  kRegisterBlockSize = 14,
  kHaltBugByte = kRegisterBlockSize,
  kStoppedByte,
  kEiDelayByte,
  kLockedByte,
  kHardwareRegisterBlockSize
};
using RegisterBlock = std::array<uint8_t, kHardwareRegisterBlockSize>;

// The I/O block is the I/O page; the hardware profile adds the low byte of
// its divider, whose high byte is DIV, and its sound counters: the frame
// sequencer's next step, the four length counters (16-bit), the four
// volumes and envelope timers (the wave channel's unused), then the sweep's
// frequency (16-bit), timer and two flags; then OAM DMA's progress: the page
// of the transfer running, the cycles it has run, the cycles until a
// written transfer starts and the byte on the bus; then the wave channel's
// walk: the sample it read last, the clocks until its next read (16-bit)
// and the clocks since its last (16-bit, 0xFFFF for long ago); then where
// TIMA's reload after an overflow stands; then the bits a serial transfer on
// the internal clock has still to send; then the LCD's own state
// (persist/state_lcd.h). Each addition goes at the end and each part is read
// only from a block long enough to hold it, so states saved before it load.
enum HardwareIoByte : size_t {
  kDividerLowByte = sizeof(IoPage),
  kSequencerStepByte,
  kLengthBytes,
  kVolumeBytes = kLengthBytes + 2 * kSoundChannels,
  kEnvelopeTimerBytes = kVolumeBytes + kSoundChannels,
  kSweepFrequencyByte = kEnvelopeTimerBytes + kSoundChannels,
  kSweepTimerByte = kSweepFrequencyByte + 2,
  kSweepOnByte,
  kSweepSubtractedByte,
  kSoundCountersEnd,
  kDmaPageByte = kSoundCountersEnd,
  kDmaCyclesRunByte,
  kDmaCyclesToStartByte,
  kDmaBusValueByte,
  kDmaEnd,
  kWavePositionByte = kDmaEnd,
  kWaveTimerBytes,
  kWaveSinceReadBytes = kWaveTimerBytes + 2,
  kWaveWalkEnd = kWaveSinceReadBytes + 2,
  kTimaReloadByte = kWaveWalkEnd,
  kTimerStatesEnd,
  kSerialBitsLeftByte = kTimerStatesEnd,
  kSerialEnd,
  kLcdStateByte = kSerialEnd,
  kLcdStateEnd = kLcdStateByte + kLcdStateBytes,
  kHardwareIoBlockSize = kLcdStateEnd
};
using IoBlock = std::array<uint8_t, kHardwareIoBlockSize>;

// The bank block: the four bytes every profile writes, then what only the
// hardware profile has: MBC5's ninth ROM bank bit, the cartridge clock and
// MBC1's two bank registers. A reader takes the leading part it knows, so
// each profile loads the other's states.
enum BankByte {
  kRomBankByte,
  kMbc1ModeByte,
  kRamBankByte,
  kRamEnabledByte,
  kSpecifiedBankBlockSize,
  kRomBankHighByte = kSpecifiedBankBlockSize,
  kClockSelectedByte,
  kClockLatchArmedByte,
  kClockCountersByte,
  kClockLatchedByte = kClockCountersByte + kClockRegisters,
  kClockClocksByte = kClockLatchedByte + kClockRegisters,
  kMbc1Bank1Byte = kClockClocksByte + 4,
  kMbc1Bank2Byte,
  kBankBlockSize
};
using BankBlock = std::array<uint8_t, kBankBlockSize>;

// A longer block gives only its leading part; a shorter one fills its own
// length and the rest of the destination keeps what it held.
void fill_leading(std::span<uint8_t> destination, std::span<const uint8_t> block) {
  std::copy_n(block.begin(), std::min(destination.size(), block.size()), destination.begin());
}

void put_word(uint8_t* at, uint16_t value) {
  at[0] = static_cast<uint8_t>(value);
  at[1] = static_cast<uint8_t>(value >> 8);
}

uint16_t get_word(const uint8_t* at) { return static_cast<uint16_t>(at[0] | (at[1] << 8)); }

RegisterBlock encode_registers(const Machine& m) {
  RegisterBlock block{};
  const CpuRegisters& r = m.cpu.cpu_registers;
  const std::array<uint16_t, 4> pairs = {r.bc, r.de, r.hl, r.af};
  for (size_t i = 0; i < pairs.size(); ++i) put_word(&block[kPairsByte + 2 * i], pairs[i]);
  put_word(&block[kSpByte], r.sp);
  put_word(&block[kPcByte], r.pc);
  block[kImeByte] = m.cpu.ime;
  block[kHaltedByte] = m.cpu.halted;
  block[kHaltBugByte] = m.cpu.hw.halt_bug;
  block[kStoppedByte] = m.cpu.hw.stopped;
  block[kEiDelayByte] = m.cpu.hw.ei_delay;
  block[kLockedByte] = m.cpu.hw.locked;
  return block;
}

void decode_registers(Machine& m, const RegisterBlock& block) {
  CpuRegisters& r = m.cpu.cpu_registers;
  r.bc = get_word(&block[kPairsByte]);
  r.de = get_word(&block[kPairsByte + 2]);
  r.hl = get_word(&block[kPairsByte + 4]);
  r.af = get_word(&block[kPairsByte + 6]);
  r.sp = get_word(&block[kSpByte]);
  r.pc = get_word(&block[kPcByte]);
  m.cpu.ime = block[kImeByte];
  m.cpu.halted = block[kHaltedByte];
}

// A state without the hardware profile's processor states (one saved by the
// specified profile) goes on as a processor that is merely running.
RegisterBlock registers_to_restore(const Machine& m, std::span<const uint8_t> block) {
  RegisterBlock registers = encode_registers(m);
  std::fill(registers.begin() + kRegisterBlockSize, registers.end(), 0);
  fill_leading(registers, block);
  return registers;
}

IoBlock encode_io(const Machine& m) {
  IoBlock block{};
  std::copy(m.mem.io.begin(), m.mem.io.end(), block.begin());
  block[kDividerLowByte] = static_cast<uint8_t>(m.timer.hw.divider);
  const ApuState::Hardware& sound = m.apu.hw;
  block[kSequencerStepByte] = sound.sequencer_step;
  for (size_t channel = 0; channel < kSoundChannels; ++channel) {
    put_word(&block[kLengthBytes + 2 * channel], sound.length[channel]);
    block[kVolumeBytes + channel] = sound.volume[channel];
    block[kEnvelopeTimerBytes + channel] = sound.envelope_timer[channel];
  }
  put_word(&block[kSweepFrequencyByte], sound.sweep_frequency);
  block[kSweepTimerByte] = sound.sweep_timer;
  block[kSweepOnByte] = sound.sweep_on;
  block[kSweepSubtractedByte] = sound.sweep_subtracted;
  const OamDmaState::Hardware& dma = m.dma.hw;
  block[kDmaPageByte] = dma.page;
  block[kDmaCyclesRunByte] = dma.cycles_run;
  block[kDmaCyclesToStartByte] = dma.cycles_to_start;
  block[kDmaBusValueByte] = dma.bus_value;
  const WaveWalk wave = wave_walk_now(m);
  block[kWavePositionByte] = wave.position;
  put_word(&block[kWaveTimerBytes], static_cast<uint16_t>(wave.timer));
  put_word(&block[kWaveSinceReadBytes], static_cast<uint16_t>(std::min(wave.clocks_since_read, 0xFFFF)));
  block[kTimaReloadByte] = static_cast<uint8_t>(m.timer.hw.tima_reload);
  block[kSerialBitsLeftByte] = m.serial.hw.bits_left;
  encode_lcd_state(m.lcd, std::span(block).subspan<kLcdStateByte, kLcdStateBytes>());
  return block;
}

BankBlock encode_banks(const Machine& m) {
  BankBlock block{m.cart.rom_bank,
                  m.cart.mbc1_mode,
                  m.cart.ram_bank,
                  m.cart.ram_enabled,
                  m.cart.hw.rom_bank_high,
                  m.cart.hw.clock.selected,
                  m.cart.hw.clock.latch_armed};
  std::copy(m.cart.hw.clock.counters.begin(), m.cart.hw.clock.counters.end(), &block[kClockCountersByte]);
  std::copy(m.cart.hw.clock.latched.begin(), m.cart.hw.clock.latched.end(), &block[kClockLatchedByte]);
  put_word(&block[kClockClocksByte], static_cast<uint16_t>(m.cart.hw.clock.clocks));
  put_word(&block[kClockClocksByte + 2], static_cast<uint16_t>(m.cart.hw.clock.clocks >> 16));
  block[kMbc1Bank1Byte] = m.cart.hw.mbc1_bank1;
  block[kMbc1Bank2Byte] = m.cart.hw.mbc1_bank2;
  return block;
}

int32_t clock_clocks(const BankBlock& block) {
  return get_word(&block[kClockClocksByte]) | get_word(&block[kClockClocksByte + 2]) << 16;
}

void decode_banks(Machine& m, const BankBlock& block) {
  m.cart.rom_bank = block[kRomBankByte];
  m.cart.mbc1_mode = block[kMbc1ModeByte];
  m.cart.ram_bank = block[kRamBankByte];
  m.cart.ram_enabled = block[kRamEnabledByte];
}

// The hardware profile's divider goes on from where it was; without its low
// byte (a state of the specified profile) from the start of DIV's count.
void load_divider(Machine& m, std::span<const uint8_t> block) {
  const uint8_t div = block.size() > kDiv ? block[kDiv] : 0;
  const uint8_t low = block.size() > kDividerLowByte ? block[kDividerLowByte] : 0;
  m.timer.hw.divider = static_cast<uint16_t>(div << 8 | low);
}

// A reload the state does not know of (or one no console has) is none.
void load_tima_reload(Machine& m, std::span<const uint8_t> block) {
  const uint8_t reload = block.size() > kTimaReloadByte ? block[kTimaReloadByte] : 0;
  const bool known = reload <= static_cast<uint8_t>(TimaReload::kReloading);
  m.timer.hw.tima_reload = known ? static_cast<TimaReload>(reload) : TimaReload::kNone;
}

// The counters as the console can hold them, whatever the file says: a
// step of the sequencer's eight, lengths up to the wave channel's 256,
// volumes up to 15, timers up to 8 and frequencies of 11 bits. A state
// without them (one of the specified profile) leaves them as they are.
void load_sound_counters(Machine& m, std::span<const uint8_t> block) {
  if (block.size() < kSoundCountersEnd) return;
  ApuState::Hardware& sound = m.apu.hw;
  sound.sequencer_step = block[kSequencerStepByte] & 0x07;
  for (size_t channel = 0; channel < kSoundChannels; ++channel) {
    sound.length[channel] = std::min<uint16_t>(get_word(&block[kLengthBytes + 2 * channel]), 256);
    sound.volume[channel] = block[kVolumeBytes + channel] & 0x0F;
    sound.envelope_timer[channel] = std::min<uint8_t>(block[kEnvelopeTimerBytes + channel], 8);
  }
  sound.sweep_frequency = get_word(&block[kSweepFrequencyByte]) & 0x07FF;
  sound.sweep_timer = std::min<uint8_t>(block[kSweepTimerByte], 8);
  sound.sweep_on = block[kSweepOnByte] != 0;
  sound.sweep_subtracted = block[kSweepSubtractedByte] != 0;
}

// The transfer goes on where it was; a state without it (one of the
// specified profile, whose transfers end within their write, or one saved
// before the hardware profile timed them) has none running. Out-of-range
// progress is brought within range by machine_restored.
void load_oam_dma(Machine& m, std::span<const uint8_t> block) {
  OamDmaState::Hardware& dma = m.dma.hw;
  if (block.size() < kDmaEnd) {
    dma = {};
    return;
  }
  dma.page = block[kDmaPageByte];
  dma.cycles_run = block[kDmaCyclesRunByte];
  dma.cycles_to_start = block[kDmaCyclesToStartByte];
  dma.bus_value = block[kDmaBusValueByte];
}

// The wave channel's walk as it stood when the state was saved, from the
// restored divider's count on, within what the console can hold: a sample
// of 32 and a read at most one longest period and the trigger's delay
// away, or none for a channel not triggered since power-on. A state without
// it starts the walk over at its first sample.
void load_wave_walk(Machine& m, std::span<const uint8_t> block) {
  constexpr int32_t kLongestWait = 2 * 2048 + 6;
  WaveWalk& wave = m.apu.hw.wave;
  wave = {};
  if (block.size() >= kWaveWalkEnd) {
    wave.position = block[kWavePositionByte] & 0x1F;
    wave.timer = std::min<int32_t>(get_word(&block[kWaveTimerBytes]), kLongestWait);
    wave.clocks_since_read = get_word(&block[kWaveSinceReadBytes]);
  }
  m.apu.hw.wave_divider_mark = m.timer.hw.divider;
}

// A transfer on the internal clock goes on with the bits it has still to
// send. A state without them (one of the specified profile, which does not
// time the transfer, or one saved before they were kept) has none, and
// machine_restored starts a transfer SC shows running from its first bit.
void load_serial(Machine& m, std::span<const uint8_t> block) {
  m.serial.hw.bits_left = block.size() >= kSerialEnd ? block[kSerialBitsLeftByte] : 0;
}

// The LCD goes on at the dot where it was, with what it keeps of its line.
// A state without that, or with a position no console's LCD can be in,
// goes on in the part of the line its STAT mode shows (machine_restored),
// with no register written during the line's transfer and the frame shown.
void load_lcd(Machine& m, std::span<const uint8_t> block) {
  if (block.size() >= kLcdStateEnd && decode_lcd_state(m.lcd, block.subspan(kLcdStateByte).first<kLcdStateBytes>())) {
    return;
  }
  m.lcd.hw.transfer.write_count = 0;
  m.lcd.hw.frame_hidden = false;
  m.lcd.hw.search_hidden = {};
}

template <ProfileRules Rules>
struct StateRules;

// The blocks as the specified document lays them out.
template <>
struct StateRules<SpecifiedRules> {
  static constexpr size_t kRegisterBlockBytes = kRegisterBlockSize;
  static constexpr size_t kIoBlockBytes = sizeof(IoPage);
  static constexpr size_t kBankBlockBytes = kSpecifiedBankBlockSize;
  static void load_registers(Machine&, const RegisterBlock&) {}
  static void load_io(Machine&, std::span<const uint8_t>) {}
  static void load_banks(Machine&, const BankBlock&) {}
};

// Each block goes on with what only the hardware profile keeps.
template <>
struct StateRules<HardwareRules> {
  static constexpr size_t kRegisterBlockBytes = kHardwareRegisterBlockSize;
  static constexpr size_t kIoBlockBytes = kHardwareIoBlockSize;
  static constexpr size_t kBankBlockBytes = kBankBlockSize;

  static void load_registers(Machine& m, const RegisterBlock& block) {
    m.cpu.hw.halt_bug = block[kHaltBugByte];
    m.cpu.hw.stopped = block[kStoppedByte];
    m.cpu.hw.ei_delay = block[kEiDelayByte];
    m.cpu.hw.locked = block[kLockedByte];
  }

  static void load_io(Machine& m, std::span<const uint8_t> block) {
    load_divider(m, block);
    load_sound_counters(m, block);
    load_oam_dma(m, block);
    load_wave_walk(m, block);
    load_tima_reload(m, block);
    load_serial(m, block);
    load_lcd(m, block);
  }

  static void load_banks(Machine& m, const BankBlock& block) {
    CartClock& clock = m.cart.hw.clock;
    m.cart.hw.rom_bank_high = block[kRomBankHighByte];
    m.cart.hw.mbc1_bank1 = std::max<uint8_t>(block[kMbc1Bank1Byte] & 0x1F, 1);
    m.cart.hw.mbc1_bank2 = block[kMbc1Bank2Byte] & 0x03;
    clock.latch_armed = block[kClockLatchArmedByte];
    if (!clock.present) return;
    clock.selected = block[kClockSelectedByte];
    for (size_t i = 0; i < kClockRegisters; ++i) {
      clock.counters[i] = block[kClockCountersByte + i] & kClockRegisterBits[i];
      clock.latched[i] = block[kClockLatchedByte + i] & kClockRegisterBits[i];
    }
    clock.clocks = clock_clocks(block);
  }
};

// The bank block as the machine will take it: the leading part its profile
// knows, over the machine's own values. A state without the hardware
// profile's bytes shows the RAM and the low ROM banks; a running clock goes
// on from where it is, since that state never knew it. One without MBC1's
// registers has them back from the banks it selects.
template <ProfileRules Rules>
BankBlock read_banks(const Machine& m, std::span<const uint8_t> block) {
  BankBlock banks = encode_banks(m);
  if (block.size() < kMbc1Bank1Byte) {
    banks[kRomBankHighByte] = 0;
    banks[kClockSelectedByte] = 0;
    banks[kClockLatchArmedByte] = 0;
  }
  fill_leading(std::span<uint8_t>(banks.data(), StateRules<Rules>::kBankBlockBytes), block);
  if (block.size() < kBankBlockSize) {
    const uint8_t rom_bank = banks[kRomBankByte];
    banks[kMbc1Bank1Byte] = rom_bank & 0x1F;
    banks[kMbc1Bank2Byte] = banks[kMbc1ModeByte] != 0 ? banks[kRamBankByte] : static_cast<uint8_t>(rom_bank >> 5);
  }
  return banks;
}

bool valid_clock_selection(uint8_t selected) {
  return selected == 0 || (selected >= kFirstClockRegister && selected < kFirstClockRegister + kClockRegisters);
}

// The bus reads the selected banks without bounds checks, so a state may only
// select a ROM bank inside the loaded image, one of the four RAM banks (or
// of the larger RAM's banks) and a clock register that exists.
std::optional<std::string> banks_misfit(const Machine& m, const BankBlock& block) {
  const uint32_t rom_bank = block[kRomBankByte] | block[kRomBankHighByte] << 8;
  if (rom_bank >= m.cart.rom_image_size / kRomBankSize) {
    return "damaged (ROM bank " + std::to_string(rom_bank) + " is not on this cartridge)";
  }
  if (block[kRamBankByte] >= std::max<uint32_t>(kCartRamCapacity, cart_ram_in_use(m)) / kRamBankSize) {
    return "damaged (RAM bank " + std::to_string(block[kRamBankByte]) + " does not exist)";
  }
  if (!valid_clock_selection(block[kClockSelectedByte])) {
    return "damaged (clock register " + std::to_string(block[kClockSelectedByte]) + " does not exist)";
  }
  if (clock_clocks(block) < 0 || clock_clocks(block) >= kClockRate) {
    return "damaged (the clock's second is " + std::to_string(clock_clocks(block)) + " clocks long)";
  }
  return std::nullopt;
}

std::span<const uint8_t> cart_ram_in_state(const Machine& m) { return {cart_ram_banks(m.cart), cart_ram_in_use(m)}; }
std::span<uint8_t> cart_ram_in_state(Machine& m) { return {cart_ram_banks(m.cart), cart_ram_in_use(m)}; }

// The cartridge RAM block's share of the RAM, and the rest, which follows
// the blocks.
template <typename Byte>
std::span<Byte> ram_in_block(std::span<Byte> ram) {
  return ram.first(std::min<size_t>(ram.size(), kMaxBlockLength));
}

template <typename Byte>
std::span<Byte> ram_beyond_block(std::span<Byte> ram) {
  return ram.subspan(ram_in_block(ram).size());
}

size_t ram_beyond_size_in_file(const Machine& m) {
  const size_t beyond = ram_beyond_block(cart_ram_in_state(m)).size();
  return beyond == 0 ? 0 : kLengthSize + beyond;
}

// Writes one block, its length first, at the front of out; returns what is
// left of out after it.
std::span<uint8_t> put_block(std::span<uint8_t> out, std::span<const uint8_t> block) {
  const auto length = static_cast<uint32_t>(block.size());
  for (size_t i = 0; i < kLengthSize; ++i) out[i] = static_cast<uint8_t>(length >> (8 * i));
  std::copy(block.begin(), block.end(), out.begin() + kLengthSize);
  return out.subspan(kLengthSize + block.size());
}

uint32_t get_length(std::span<const uint8_t> at) {
  uint32_t length = 0;
  for (size_t i = 0; i < kLengthSize; ++i) length |= static_cast<uint32_t>(at[i]) << (8 * i);
  return length;
}

std::string block_damage(size_t block, const std::string& what) {
  return "damaged (block " + std::to_string(block + 1) + " " + what + ")";
}

// The block at the front of rest, which then starts after it; or why there
// is none: its length runs past the end or exceeds max_length. index counts
// the blocks from 0, for the message.
std::optional<std::span<const uint8_t>> take_block(std::span<const uint8_t>& rest, size_t index, uint32_t max_length,
                                                   std::string& cause) {
  const uint32_t length = rest.size() < kLengthSize ? 0 : get_length(rest);
  if (rest.size() < kLengthSize || length > rest.size() - kLengthSize) {
    cause = block_damage(index, "runs past the end");
    return std::nullopt;
  }
  if (length > max_length) {
    cause = block_damage(index, "is longer than " + std::to_string(max_length) + " bytes");
    return std::nullopt;
  }
  const std::span<const uint8_t> block = rest.subspan(kLengthSize, length);
  rest = rest.subspan(kLengthSize + length);
  return block;
}

// Splits the file into its blocks, or says why it cannot: the magic is
// wrong, a length runs past the end of the file or exceeds what a reader can
// hold.
std::optional<Blocks> split_blocks(std::span<const uint8_t> file, std::span<const uint8_t>& after_blocks,
                                   std::string& cause) {
  if (file.empty()) {
    cause = "not a save state (empty file)";
    return std::nullopt;
  }
  if (file.size() < kMagic.size() || !std::equal(kMagic.begin(), kMagic.end(), file.begin())) {
    cause = "not a save state (wrong magic)";
    return std::nullopt;
  }
  std::span<const uint8_t> rest = file.subspan(kMagic.size());
  Blocks blocks;
  for (size_t index = 0; index < blocks.size(); ++index) {
    const std::optional<std::span<const uint8_t>> block = take_block(rest, index, kMaxBlockLength, cause);
    if (!block) return std::nullopt;
    blocks[index] = *block;
  }
  after_blocks = rest;
  return blocks;
}

// The block of RAM beyond the cartridge RAM block, for a machine that has
// such RAM; empty when the state has none (one saved without it).
std::optional<std::span<const uint8_t>> read_ram_beyond(const Machine& m, std::span<const uint8_t> after_blocks,
                                                        std::string& cause) {
  if (ram_beyond_block(cart_ram_in_state(m)).empty() || after_blocks.empty()) return std::span<const uint8_t>();
  return take_block(after_blocks, kBlockCount, kMaxRamBeyondLength, cause);
}

bool valid_slot(int slot) { return slot >= 0 && slot < kStateSlots; }

bool rom_loaded(const Machine& m) { return !m.unsaved.rom_path.empty(); }

template <ProfileRules Rules>
size_t encoded_size(const Machine& m) {
  return kMagic.size() + kBlockCount * kLengthSize + StateRules<Rules>::kRegisterBlockBytes + m.mem.wram.size() +
         m.mem.vram.size() + StateRules<Rules>::kIoBlockBytes + kOamSize + ram_in_block(cart_ram_in_state(m)).size() +
         StateRules<Rules>::kBankBlockBytes + ram_beyond_size_in_file(m);
}

template <ProfileRules Rules>
size_t encode_into(const Machine& m, std::span<uint8_t> out) {
  const size_t size = encoded_size<Rules>(m);
  std::span<uint8_t> rest = out.first(size);
  std::copy(kMagic.begin(), kMagic.end(), rest.begin());
  rest = rest.subspan(kMagic.size());
  const RegisterBlock registers = encode_registers(m);
  const IoBlock io = encode_io(m);
  rest = put_block(rest, std::span(registers).first(StateRules<Rules>::kRegisterBlockBytes));
  rest = put_block(rest, m.mem.wram);
  rest = put_block(rest, m.mem.vram);
  rest = put_block(rest, std::span(io).first(StateRules<Rules>::kIoBlockBytes));
  rest = put_block(rest, std::span<const uint8_t>(m.mem.oam.data(), kOamSize));
  rest = put_block(rest, ram_in_block(cart_ram_in_state(m)));
  const BankBlock banks = encode_banks(m);
  rest = put_block(rest, std::span<const uint8_t>(banks.data(), StateRules<Rules>::kBankBlockBytes));
  const std::span<const uint8_t> ram_beyond = ram_beyond_block(cart_ram_in_state(m));
  if (!ram_beyond.empty()) put_block(rest, ram_beyond);
  return size;
}

// Every block is checked before anything changes. Then each unit's fields
// are loaded as they stand in the file, and what derives from them is worked
// out again: no register write is replayed, so nothing a write does (a byte
// sent on the link port, a sound triggered) happens twice.
template <ProfileRules Rules>
StateLoadOutcome restore(Machine& m, std::span<const uint8_t> file) {
  std::string cause;
  std::span<const uint8_t> after_blocks;
  const std::optional<Blocks> blocks = split_blocks(file, after_blocks, cause);
  if (!blocks) return {StateLoadResult::Invalid, cause};
  const std::optional<std::span<const uint8_t>> ram_beyond = read_ram_beyond(m, after_blocks, cause);
  if (!ram_beyond) return {StateLoadResult::Invalid, cause};
  const RegisterBlock registers = registers_to_restore(m, (*blocks)[kRegisterBlock]);
  const BankBlock banks = read_banks<Rules>(m, (*blocks)[kBankBlock]);
  if (std::optional<std::string> misfit = banks_misfit(m, banks)) return {StateLoadResult::Invalid, *misfit};

  decode_registers(m, registers);
  StateRules<Rules>::load_registers(m, registers);
  fill_leading(m.mem.wram, (*blocks)[kWramBlock]);
  fill_leading(m.mem.vram, (*blocks)[kVramBlock]);
  fill_leading(m.mem.io, (*blocks)[kIoBlock]);
  StateRules<Rules>::load_io(m, (*blocks)[kIoBlock]);
  fill_leading(std::span<uint8_t>(m.mem.oam.data(), kOamSize), (*blocks)[kOamBlock]);
  fill_leading(ram_in_block(cart_ram_in_state(m)), (*blocks)[kCartRamBlock]);
  fill_leading(ram_beyond_block(cart_ram_in_state(m)), *ram_beyond);
  decode_banks(m, banks);
  StateRules<Rules>::load_banks(m, banks);
  machine_restored(m);
  // The colorization tables are not part of the state: the restored video
  // memory chooses the script section.
  m.hooks->state_restored(m);
  return {};
}

std::string state_suffix(int slot) { return ".st" + std::to_string(slot); }

}  // namespace

std::string state_path(const Machine& m, int slot) { return rom_path_with_suffix(m, state_suffix(slot)); }

size_t state_encoded_size(const Machine& m) {
  return with_rules(m.profile, [&]<ProfileRules Rules>(Rules) { return encoded_size<Rules>(m); });
}

// The hardware profile writes the longer blocks, and keeps the RAM of every
// size code its header may give; the specified profile keeps at most as much.
size_t state_encoded_size_limit(const Machine& m) {
  const uint8_t ram_code = m.cart.rom_image[kHeaderRamSize];
  const uint32_t hardware_ram = ram_code < kHardwareHeaderRamSizes.size() ? kHardwareHeaderRamSizes[ram_code] : 0;
  const size_t ram = std::max(cart_ram_in_use(m), hardware_ram);
  const size_t in_block = std::min<size_t>(ram, kMaxBlockLength);
  const size_t beyond = ram > in_block ? kLengthSize + ram - in_block : 0;
  using Longest = StateRules<HardwareRules>;
  return kMagic.size() + kBlockCount * kLengthSize + Longest::kRegisterBlockBytes + m.mem.wram.size() +
         m.mem.vram.size() + Longest::kIoBlockBytes + kOamSize + in_block + Longest::kBankBlockBytes + beyond;
}

size_t state_encode_into(const Machine& m, std::span<uint8_t> out) {
  return with_rules(m.profile, [&]<ProfileRules Rules>(Rules) { return encode_into<Rules>(m, out); });
}

std::vector<uint8_t> state_encode(const Machine& m) {
  std::vector<uint8_t> out(state_encoded_size(m));
  state_encode_into(m, out);
  return out;
}

StateLoadOutcome state_restore(Machine& m, std::span<const uint8_t> file) {
  return with_rules(m.profile, [&]<ProfileRules Rules>(Rules) { return restore<Rules>(m, file); });
}

WriteResult state_save(Machine& m, int slot) {
  if (!valid_slot(slot) || !rom_loaded(m)) return {EINVAL};
  return write_file_atomically(state_path(m, slot), state_encode(m));
}

StateLoadOutcome state_load(Machine& m, int slot) {
  if (!valid_slot(slot) || !rom_loaded(m)) return {StateLoadResult::Missing, "missing"};
  std::vector<uint8_t> file;
  switch (read_file_head(rom_file_to_read(m, state_suffix(slot)), kMaxStateFileSize, file)) {
    case ReadStatus::Ok: return state_restore(m, file);
    case ReadStatus::Missing: return {StateLoadResult::Missing, "missing"};
    case ReadStatus::NotRegularFile: return {StateLoadResult::Invalid, "not a regular file"};
    case ReadStatus::ReadFailed: break;
  }
  return {StateLoadResult::Invalid, std::string("unreadable (") + std::strerror(errno) + ")"};
}

}  // namespace vantor

// Processor speed: cpu_step alone, on a loop of common instructions running
// from cartridge ROM the way game code does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/cart/cart.h"
#include "core/cpu/cpu.h"
#include "core/machine.h"

namespace {

constexpr uint32_t kRomSize = 0x8000;
constexpr uint16_t kEntry = 0x0150;
constexpr int kStepsPerIteration = 10000;

// Loads, ALU on registers and (HL), a CB op, the stack, a call and branches.
const std::vector<uint8_t> kLoop = {
    0x21, 0x00, 0xC0,  // ld hl, $c000
    0x11, 0x00, 0xD0,  // ld de, $d000
    0x0E, 0x40,        // ld c, $40
    0x2A,              // loop: ld a, (hl+)
    0x80,              // add a, b
    0x12,              // ld (de), a
    0x1C,              // inc e
    0xA9,              // xor c
    0xFE, 0x10,        // cp $10
    0xCB, 0x37,        // swap a
    0xCB, 0x5F,        // bit 3, a
    0xC5,              // push bc
    0xC1,              // pop bc
    0xCD, 0x80, 0x01,  // call $0180
    0xF0, 0x80,        // ldh a, ($ff80)
    0x0D,              // dec c
    0x20, 0xEB,        // jr nz, loop
    0xC3, 0x50, 0x01,  // jp $0150
};
constexpr uint16_t kSubroutine = 0x0180;
constexpr uint8_t kRet = 0xC9;

std::unique_ptr<vantor::Machine> machine_with_loop() {
  auto m = std::make_unique<vantor::Machine>();
  m->cart.rom_image = std::make_unique<uint8_t[]>(kRomSize);
  m->cart.rom_image_size = kRomSize;
  for (size_t i = 0; i < kLoop.size(); ++i) m->cart.rom_image[kEntry + i] = kLoop[i];
  m->cart.rom_image[kSubroutine] = kRet;
  vantor::cart_init(*m, kRomSize);
  m->cpu.cpu_registers.pc = kEntry;
  m->cpu.cpu_registers.sp = 0xDFF0;
  return m;
}

void BM_CpuStep(benchmark::State& state) {
  auto m = machine_with_loop();
  for (auto _ : state) {
    for (int i = 0; i < kStepsPerIteration; ++i) benchmark::DoNotOptimize(vantor::cpu_step(*m));
  }
  state.SetItemsProcessed(state.iterations() * kStepsPerIteration);
}

BENCHMARK(BM_CpuStep)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();

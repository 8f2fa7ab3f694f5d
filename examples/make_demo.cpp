// make_demo: writes the demo cartridge, e.g. make_demo examples/vantor-demo.gb
#include <cstdio>
#include <exception>
#include <fstream>

#include "examples/demo_rom.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: %s OUTPUT.gb\n", argv[0]);
    return 2;
  }
  try {
    const std::vector<uint8_t> rom = vantor::demo::build_demo_rom();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(rom.data()), static_cast<std::streamsize>(rom.size()));
    if (out.flush()) return 0;
    std::fprintf(stderr, "make_demo: cannot write %s\n", argv[1]);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_demo: %s\n", error.what());
  }
  return 1;
}

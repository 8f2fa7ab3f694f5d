// The demo's assembler: opcodes as the processor decodes them, and labels
// resolved in both directions.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "examples/assembler.h"

namespace vantor::demo {
namespace {

constexpr size_t kImageSize = 256;

std::vector<uint8_t> assemble(const std::function<void(Assembler&)>& code, size_t bytes) {
  Assembler a(kImageSize);
  code(a);
  std::vector<uint8_t> image = a.image();
  image.resize(bytes);
  return image;
}

TEST(Assembler, EncodesOperandsIntoTheirOpcodes) {
  const struct {
    const char* instruction;
    std::function<void(Assembler&)> code;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"LD E,0x12", [](Assembler& a) { a.ld(R8::E, 0x12); }, {0x1E, 0x12}},
      {"LD (HL),A", [](Assembler& a) { a.ld(R8::AtHl, R8::A); }, {0x77}},
      {"LD A,(HL)", [](Assembler& a) { a.ld(R8::A, R8::AtHl); }, {0x7E}},
      {"LD SP,0xFFFE", [](Assembler& a) { a.ld(R16::SP, 0xFFFE); }, {0x31, 0xFE, 0xFF}},
      {"LD A,(0xC101)", [](Assembler& a) { a.ld_a_at(0xC101); }, {0xFA, 0x01, 0xC1}},
      {"LD (DE),A", [](Assembler& a) { a.ld_at_a(R16::DE); }, {0x12}},
      {"LDH (0x40),A", [](Assembler& a) { a.ldh_at_a(0xFF40); }, {0xE0, 0x40}},
      {"DEC BC", [](Assembler& a) { a.dec(R16::BC); }, {0x0B}},
      {"INC (HL)", [](Assembler& a) { a.inc(R8::AtHl); }, {0x34}},
      {"SUB (HL)", [](Assembler& a) { a.sub(R8::AtHl); }, {0x96}},
      {"CP 0x3C", [](Assembler& a) { a.cp(0x3C); }, {0xFE, 0x3C}},
      {"XOR A", [](Assembler& a) { a.xor_(R8::A); }, {0xAF}},
      {"BIT 7,A", [](Assembler& a) { a.bit(7, R8::A); }, {0xCB, 0x7F}},
      {"RET NC", [](Assembler& a) { a.ret(Cond::NC); }, {0xD0}},
      {"PUSH HL", [](Assembler& a) { a.push(R16::HL); }, {0xE5}},
      {"POP DE", [](Assembler& a) { a.pop(R16::DE); }, {0xD1}},
  };
  for (const auto& c : cases) EXPECT_EQ(assemble(c.code, c.bytes.size()), c.bytes) << c.instruction;
}

TEST(Assembler, ResolvesLabelsBeforeAndAfterTheReference) {
  const std::vector<uint8_t> image = assemble(
      [](Assembler& a) {
        a.org(0x10);
        a.label("back");
        a.nop();
        a.jr(Cond::NZ, "back");  // 0x11: offset from 0x13 to 0x10
        a.jp("ahead");           // 0x13
        a.call("ahead");         // 0x16
        a.label("ahead");        // 0x19
        a.jr("ahead");
      },
      0x1B);
  EXPECT_EQ(std::vector<uint8_t>(image.begin() + 0x11, image.end()),
            (std::vector<uint8_t>{0x20, 0xFD, 0xC3, 0x19, 0x00, 0xCD, 0x19, 0x00, 0x18, 0xFE}));
}

TEST(Assembler, RefusesWhatItCannotEncode) {
  const struct {
    const char* fault;
    std::function<void(Assembler&)> code;
  } cases[] = {
      {"a label never placed", [](Assembler& a) { a.jp("nowhere"); }},
      {"a relative jump out of reach",
       [](Assembler& a) {
         a.jr("far");  // an offset of 128, counted from address 2
         a.org(0x82);
         a.label("far");
       }},
      {"a label placed twice",
       [](Assembler& a) {
         a.label("twice");
         a.label("twice");
       }},
      {"code past the image",
       [](Assembler& a) {
         a.org(kImageSize - 2);
         a.ld(R16::HL, 0x1234);
       }},
      {"LDH below the I/O page", [](Assembler& a) { a.ldh_at_a(0xC000); }},
  };
  for (const auto& c : cases) {
    EXPECT_THROW(
        {
          Assembler a(kImageSize);
          c.code(a);
          a.image();
        },
        std::runtime_error)
        << c.fault;
  }
}

}  // namespace
}  // namespace vantor::demo

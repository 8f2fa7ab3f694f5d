// A small assembler for the Game Boy processor: each instruction is a method
// named after its mnemonic that appends its opcode bytes to a cartridge
// image. Jumps and address loads may name a label that is placed later; the
// addresses are filled in by image().
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

namespace vantor::demo {

// Register codes as the opcodes encode them.
enum class R8 : uint8_t { B, C, D, E, H, L, AtHl, A };
enum class R16 : uint8_t { BC, DE, HL, SP };
enum class Cond : uint8_t { NZ, Z, NC, C };

class Assembler {
 public:
  explicit Assembler(size_t image_size);

  // Where the next byte goes; the image grows no further than image_size.
  void org(uint16_t address);
  uint16_t here() const { return position_; }
  void label(const std::string& name);
  // A label name no other call returns, for the branches inside one routine.
  std::string unique(const std::string& stem);
  uint16_t address_of(const std::string& name) const;

  void db(std::span<const uint8_t> bytes);
  void db(uint8_t byte);

  void nop() { emit(0x00); }
  void halt() { emit(0x76); }
  void di() { emit(0xF3); }
  void ei() { emit(0xFB); }
  void ret() { emit(0xC9); }
  void ret(Cond cond) { emit(0xC0 | code(cond) << 3); }
  void reti() { emit(0xD9); }

  void ld(R8 destination, uint8_t value) { emit(0x06 | code(destination) << 3, value); }
  void ld(R8 destination, R8 source) { emit(0x40 | code(destination) << 3 | code(source)); }
  void ld(R16 pair, uint16_t value) { emit16(0x01 | code(pair) << 4, value); }
  void ld(R16 pair, const std::string& label) { emit_fixup(0x01 | code(pair) << 4, label); }
  void ld_a_at(uint16_t address) { emit16(0xFA, address); }                  // LD A,(nn)
  void ld_at_a(uint16_t address) { emit16(0xEA, address); }                  // LD (nn),A
  void ld_a_at(R16 pair) { emit(0x0A | code(pair) << 4); }                   // LD A,(BC) / LD A,(DE)
  void ld_at_a(R16 pair) { emit(0x02 | code(pair) << 4); }                   // LD (BC),A / LD (DE),A
  void ld_a_hli() { emit(0x2A); }                                            // LD A,(HL+)
  void ld_hli_a() { emit(0x22); }                                            // LD (HL+),A
  void ldh_a_at(uint16_t io_address) { emit(0xF0, high_page(io_address)); }  // LDH A,(n)
  void ldh_at_a(uint16_t io_address) { emit(0xE0, high_page(io_address)); }  // LDH (n),A

  void inc(R8 r) { emit(0x04 | code(r) << 3); }
  void dec(R8 r) { emit(0x05 | code(r) << 3); }
  void inc(R16 pair) { emit(0x03 | code(pair) << 4); }
  void dec(R16 pair) { emit(0x0B | code(pair) << 4); }
  void add_hl(R16 pair) { emit(0x09 | code(pair) << 4); }

  void add(R8 r) { alu(0, r); }
  void add(uint8_t value) { alu(0, value); }
  void adc(uint8_t value) { alu(1, value); }
  void sub(R8 r) { alu(2, r); }
  void sub(uint8_t value) { alu(2, value); }
  void and_(R8 r) { alu(4, r); }
  void and_(uint8_t value) { alu(4, value); }
  void xor_(R8 r) { alu(5, r); }
  void xor_(uint8_t value) { alu(5, value); }
  void or_(R8 r) { alu(6, r); }
  void or_(uint8_t value) { alu(6, value); }
  void cp(R8 r) { alu(7, r); }
  void cp(uint8_t value) { alu(7, value); }

  void bit(int number, R8 r) { emit(0xCB, 0x40 | number << 3 | code(r)); }

  // BC, DE or HL. Code 3 of these two opcodes is AF, which the demo never
  // saves: its flags' low nibble is best not relied on.
  void push(R16 pair);
  void pop(R16 pair);

  void jr(const std::string& label) { emit_relative(0x18, label); }
  void jr(Cond cond, const std::string& label) { emit_relative(0x20 | code(cond) << 3, label); }
  void jp(const std::string& label) { emit_fixup(0xC3, label); }
  void jp(Cond cond, const std::string& label) { emit_fixup(0xC2 | code(cond) << 3, label); }
  void call(const std::string& label) { emit_fixup(0xCD, label); }
  void call(uint16_t address) { emit16(0xCD, address); }

  // The finished image: every label reference resolved. Throws
  // std::runtime_error naming a label that was never placed or a relative
  // jump that cannot reach its label.
  std::vector<uint8_t> image() const;

 private:
  enum class FixupKind { kAbsolute, kRelative };
  struct Fixup {
    uint16_t at;  // the operand's address
    FixupKind kind;
    std::string label;
  };

  template <typename Code>
  static int code(Code value) {
    return static_cast<int>(value);
  }
  static uint8_t high_page(uint16_t io_address);

  void emit(int byte);
  void emit(int opcode, int operand);
  void emit16(int opcode, uint16_t value);
  void emit_fixup(int opcode, const std::string& label);
  void emit_relative(int opcode, const std::string& label);
  void alu(int operation, R8 r) { emit(0x80 | operation << 3 | code(r)); }
  void alu(int operation, uint8_t value) { emit(0xC6 | operation << 3, value); }

  std::vector<uint8_t> image_;
  uint16_t position_ = 0;
  std::map<std::string, uint16_t> labels_;
  std::vector<Fixup> fixups_;
  int unique_count_ = 0;
};

// Places, under label, the routine that copies BC bytes (at least 1) from HL
// to DE and returns with HL and DE just past them.
void copy_routine(Assembler& a, const std::string& label);

}  // namespace vantor::demo

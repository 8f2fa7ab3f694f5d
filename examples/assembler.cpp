#include "examples/assembler.h"

#include <stdexcept>

namespace vantor::demo {

namespace {

constexpr uint16_t kHighPage = 0xFF00;
constexpr int kRelativeMin = -128;
constexpr int kRelativeMax = 127;

}  // namespace

Assembler::Assembler(size_t image_size) : image_(image_size, 0) {}

void copy_routine(Assembler& a, const std::string& label) {
  a.label(label);
  a.ld_a_hli();
  a.ld_at_a(R16::DE);
  a.inc(R16::DE);
  a.dec(R16::BC);
  a.ld(R8::A, R8::B);
  a.or_(R8::C);
  a.jr(Cond::NZ, label);
  a.ret();
}

void Assembler::org(uint16_t address) { position_ = address; }

void Assembler::label(const std::string& name) {
  if (!labels_.emplace(name, position_).second) throw std::runtime_error("label placed twice: " + name);
}

std::string Assembler::unique(const std::string& stem) { return stem + "." + std::to_string(++unique_count_); }

uint16_t Assembler::address_of(const std::string& name) const {
  const auto found = labels_.find(name);
  if (found == labels_.end()) throw std::runtime_error("label never placed: " + name);
  return found->second;
}

void Assembler::db(std::span<const uint8_t> bytes) {
  for (uint8_t byte : bytes) emit(byte);
}

void Assembler::db(uint8_t byte) { emit(byte); }

void Assembler::push(R16 pair) {
  if (pair == R16::SP) throw std::runtime_error("push takes BC, DE or HL");
  emit(0xC5 | code(pair) << 4);
}

void Assembler::pop(R16 pair) {
  if (pair == R16::SP) throw std::runtime_error("pop takes BC, DE or HL");
  emit(0xC1 | code(pair) << 4);
}

uint8_t Assembler::high_page(uint16_t io_address) {
  if (io_address < kHighPage) throw std::runtime_error("LDH reaches only 0xFF00-0xFFFF");
  return static_cast<uint8_t>(io_address - kHighPage);
}

void Assembler::emit(int byte) {
  if (position_ >= image_.size()) throw std::runtime_error("code runs past the end of the image");
  image_[position_++] = static_cast<uint8_t>(byte);
}

void Assembler::emit(int opcode, int operand) {
  emit(opcode);
  emit(operand);
}

void Assembler::emit16(int opcode, uint16_t value) {
  emit(opcode);
  emit(value & 0xFF);
  emit(value >> 8);
}

void Assembler::emit_fixup(int opcode, const std::string& label) {
  emit(opcode);
  fixups_.push_back({position_, FixupKind::kAbsolute, label});
  emit(0);
  emit(0);
}

void Assembler::emit_relative(int opcode, const std::string& label) {
  emit(opcode);
  fixups_.push_back({position_, FixupKind::kRelative, label});
  emit(0);
}

std::vector<uint8_t> Assembler::image() const {
  std::vector<uint8_t> result = image_;
  for (const Fixup& fixup : fixups_) {
    const uint16_t target = address_of(fixup.label);
    if (fixup.kind == FixupKind::kAbsolute) {
      result[fixup.at] = static_cast<uint8_t>(target & 0xFF);
      result[fixup.at + 1] = static_cast<uint8_t>(target >> 8);
      continue;
    }
    // The offset counts from the byte after the operand.
    const int offset = target - (fixup.at + 1);
    if (offset < kRelativeMin || offset > kRelativeMax) {
      throw std::runtime_error("relative jump out of reach: " + fixup.label);
    }
    result[fixup.at] = static_cast<uint8_t>(offset);
  }
  return result;
}

}  // namespace vantor::demo

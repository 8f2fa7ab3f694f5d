#include "frontend/input/key_bindings.h"

#include <cstdint>
#include <filesystem>
#include <limits>
#include <span>
#include <sstream>
#include <system_error>
#include <vector>

#include "frontend/files/config_folder.h"
#include "platform/file_io.h"

namespace vantor {
namespace {

using Field = int32_t KeyBindings::*;

constexpr std::array<Field, kKeyBindingCount> kFields = {
    &KeyBindings::up,        &KeyBindings::down,  &KeyBindings::left,    &KeyBindings::right,   &KeyBindings::a,
    &KeyBindings::b,         &KeyBindings::start, &KeyBindings::select,  &KeyBindings::pause,   &KeyBindings::saveState,
    &KeyBindings::loadState, &KeyBindings::turbo, &KeyBindings::incSlot, &KeyBindings::decSlot, &KeyBindings::rewind,
};

// The program writes one short line; no file of key codes needs more.
constexpr size_t kMaxConfigBytes = 65536;

bool FitsKeyCode(long long value) {
  return value >= std::numeric_limits<int32_t>::min() && value <= std::numeric_limits<int32_t>::max();
}

}  // namespace

int32_t& KeyBindings::operator[](int index) { return this->*kFields.at(index); }

int32_t KeyBindings::operator[](int index) const { return this->*kFields.at(index); }

void ReadKeyBindings(std::istream& in, KeyBindings& bindings) {
  for (int index = 0; index < kConfigFileKeyCount; ++index) {
    long long value = 0;
    if (!(in >> value) || !FitsKeyCode(value)) return;
    bindings[index] = static_cast<int32_t>(value);
  }
}

std::string FormatKeyBindings(const KeyBindings& bindings) {
  std::string line;
  for (int index = 0; index < kConfigFileKeyCount; ++index) {
    line += std::to_string(bindings[index]);
    line += ' ';
  }
  line += '\n';
  return line;
}

std::string KeyBindingsPath(bool working_file_exists, const std::string& user_config_folder) {
  if (working_file_exists || user_config_folder.empty()) return kConfigFileName;
  return user_config_folder + "/" + kConfigFileName;
}

std::string KeyBindingsFile() {
  std::error_code ignored;
  return KeyBindingsPath(std::filesystem::exists(kConfigFileName, ignored), UserConfigFolder());
}

void LoadKeyBindings(KeyBindings& bindings, const std::string& path) {
  std::vector<uint8_t> bytes;
  if (read_file_head(path, kMaxConfigBytes, bytes) != ReadStatus::Ok) return;
  std::istringstream text(std::string(bytes.begin(), bytes.end()));
  ReadKeyBindings(text, bindings);
}

bool SaveKeyBindings(const KeyBindings& bindings, const std::string& path) {
  const std::string line = FormatKeyBindings(bindings);
  const auto* bytes = reinterpret_cast<const uint8_t*>(line.data());
  std::error_code ignored;  // a folder that cannot be made fails the write below
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  return static_cast<bool>(write_file_atomically(path, std::span<const uint8_t>(bytes, line.size())));
}

}  // namespace vantor

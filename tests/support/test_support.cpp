#include "support/test_support.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <sstream>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "core/bus/io_registers.h"
#include "core/cart/cart_type.h"

namespace vantor::test {

namespace fs = std::filesystem;

std::string testrom(const std::string& relative) {
  const fs::path path = fs::path(VANTOR_TESTROMS) / relative;
  std::error_code error;
  return fs::is_regular_file(path, error) ? path.string() : std::string();
}

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "vantor-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code error;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, error);
  fs::remove_all(path_, error);
}

std::vector<uint8_t> make_rom(const RomSpec& spec) {
  std::vector<uint8_t> rom(spec.size, 0);
  auto put = [&rom](size_t offset, uint8_t value) {
    if (offset < rom.size()) rom[offset] = value;
  };
  for (size_t i = 0; i < spec.code.size(); ++i) put(0x100 + i, spec.code[i]);
  for (size_t i = 0; i < spec.title.size() && i < 15; ++i) put(0x134 + i, static_cast<uint8_t>(spec.title[i]));
  put(kHeaderType, spec.type);
  put(kHeaderRomSize, spec.rom_code);
  put(kHeaderRamSize, spec.ram_code);
  // The logo and header checksum of a cartridge the console would start,
  // unless the code runs on into the logo's place (the console would not
  // start that one).
  if (rom.size() >= kHeaderEnd && 0x100 + spec.code.size() <= kHeaderLogo) {
    std::copy(kLogo.begin(), kLogo.end(), rom.begin() + kHeaderLogo);
    rom[kHeaderChecksum] = header_checksum(rom.data());
  }
  return rom;
}

RomSpec tone_rom() {
  RomSpec spec;
  const std::pair<uint8_t, uint8_t> writes[] = {
      {kNr52, 0x80}, {kNr51, 0x11}, {kNr50, 0x77}, {kNr11, 0x80}, {kNr12, 0xF0}, {kNr13, 0x00}, {kNr14, 0x87},
  };
  for (const auto& [offset, value] : writes) {
    spec.code.insert(spec.code.end(), {0x3E, value, 0xE0, offset});  // ld a, value; ldh (offset), a
  }
  spec.code.insert(spec.code.end(), {0x18, 0xFE});  // jr -2
  return spec;
}

void write_file(const fs::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void write_text(const fs::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

void make_named_pipe(const fs::path& path) {
  if (mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("cannot make the pipe " + path.string());
}

std::vector<uint8_t> read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

CliResult run_cli(const std::string& arguments) {
  CliResult result;
  const TempDir scratch;
  const fs::path errors = scratch.file("stderr.txt");
  const std::string command = std::string(VANTOR_CLI) + " " + arguments + " 2>" + shell_quote(errors) + " </dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return result;
  std::array<char, 4096> chunk{};
  size_t got = 0;
  while ((got = fread(chunk.data(), 1, chunk.size(), pipe)) > 0) result.out.append(chunk.data(), got);
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  const std::vector<uint8_t> error_text = read_file(errors);
  result.err.assign(error_text.begin(), error_text.end());
  return result;
}

std::string shell_quote(const fs::path& path) {
  std::string quoted = "'";
  for (char c : path.string()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string readable_name(std::string_view text) {
  std::string name;
  for (const char c : text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (plain) {
      name += c;
    } else if (!name.empty() && name.back() != '_') {
      name += '_';
    }
  }
  if (!name.empty() && name.back() == '_') name.pop_back();
  return name.empty() ? "blank" : name;
}

std::string without_info_lines(const std::string& text) {
  std::istringstream lines(text);
  std::string kept;
  for (std::string line; std::getline(lines, line);) {
    const bool header_warning =
        line.starts_with("vantor-cli: warning: ") && line.find(": its header fails") != std::string::npos;
    if (!line.starts_with("Info: ") && !header_warning) kept += line + "\n";
  }
  return kept;
}

void write_reports_into(Host& host, std::string& text) {
  host.log = [&text](LogLevel level, const char* message) {
    text += std::string(level_name(level)) + ": " + message + "\n";
  };
  host.trace = [&text](const TraceLine& line) { text += line.text() + "\n"; };
}

}  // namespace vantor::test

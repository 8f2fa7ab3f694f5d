#include "frontend/files/numbered_file.h"

#include <filesystem>

#include "persist/save_folder.h"

namespace vantor {

namespace {

// Far more than anyone makes of one game; it only bounds the search.
constexpr int kMaxFileNumber = 99999;

NumberedFileResult Failure(std::string error) {
  NumberedFileResult result;
  result.error = std::move(error);
  return result;
}

}  // namespace

std::string NumberedPath(const std::string& rom_path, int number, const std::string& extension) {
  std::filesystem::path path(game_files_base(rom_path));
  const std::string name = path.stem().string() + "-" + std::to_string(number) + extension;
  return path.replace_filename(name).string();
}

NumberedFileResult SaveNumbered(const std::string& rom_path, const std::string& extension, const NewFileWriter& write,
                                const std::string& what) {
  if (rom_path.empty()) return Failure("no game is loaded");
  for (int number = 1; number <= kMaxFileNumber; ++number) {
    NumberedFileResult result;
    result.path = NumberedPath(rom_path, number, extension);
    switch (write(result.path, result.error)) {
      case NewFileResult::Written: result.saved = true; return result;
      case NewFileResult::Failed: return Failure(result.error);
      case NewFileResult::Exists: break;
    }
  }
  return Failure("every " + what + " number up to " + std::to_string(kMaxFileNumber) + " is taken");
}

}  // namespace vantor

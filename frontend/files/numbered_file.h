// Files the user makes one after another beside the ROM, or in the save
// folder when the ROM's folder takes no new files (screenshots, clips, pad
// recordings): <ROM's name without its extension>-<n><extension> with the
// first number not taken yet, so that a series sorts by the order it was made
// and none is ever replaced.
#pragma once

#include <functional>
#include <string>

#include "platform/file_io.h"

namespace vantor {

struct NumberedFileResult {
  bool saved = false;
  std::string path;   // the file written, when saved
  std::string error;  // why not, otherwise
};

// Creates the file at path, which must not exist yet; error says why not.
using NewFileWriter = std::function<NewFileResult(const std::string& path, std::string& error)>;

// The name of file number (from 1) of the game at rom_path.
std::string NumberedPath(const std::string& rom_path, int number, const std::string& extension);

// Writes under the first free number. rom_path empty: no game, nothing written.
NumberedFileResult SaveNumbered(const std::string& rom_path, const std::string& extension, const NewFileWriter& write,
                                const std::string& what);

}  // namespace vantor

// Where a game's own files go (its battery file, save states and their
// thumbnails, cheats, screenshots, clips and pad recordings): beside the ROM,
// named after it, unless the ROM's folder refuses new files (a game installed
// with the system, a read-only share). Then they go to the user's save
// folder, under the ROM's file name, so that such a game can still be saved;
// and they are read from there first.
#pragma once

#include <string>

namespace vantor {

// $XDG_DATA_HOME/vantor/saves, or ~/.local/share/vantor/saves when that
// variable is unset, empty or not an absolute path; "" without HOME either.
std::string user_save_folder(const char* xdg_data_home, const char* home);

// The path a game's files are named after: rom_path itself when its folder
// takes new files or there is no save folder; otherwise the ROM's file name
// in save_folder. "" for no ROM.
std::string game_files_base(const std::string& rom_path, bool rom_folder_takes_files, const std::string& save_folder);

// The same for this process: the ROM's folder as it is now and the save
// folder of its environment, which is made (for the user alone) when the
// files go there, so that the first save and the lock of the game's saves
// find it.
std::string game_files_base(const std::string& rom_path);

// The file a game reads whose files are written to `written` and whose file
// beside the ROM is `beside`: written when it is there (or both are one),
// else beside when that is there, else written.
std::string file_to_read(const std::string& written, const std::string& beside);

}  // namespace vantor

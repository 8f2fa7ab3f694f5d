// The Open ROM dialog's filters: the Game Boy's cartridge images in any
// letter case, as they come from cards, archives and other systems
// (GAME.GB), and every file.
#pragma once

#include <wx/string.h>

namespace vantor {

wxString RomFileWildcard();

}  // namespace vantor

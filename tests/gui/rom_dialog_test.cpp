// What the Open ROM dialog lists, as GTK's own file filters decide it.
#include <gtk/gtk.h>
#include <wx/filedlg.h>

#include <map>
#include <string>

#include "gui/rom_wildcard.h"
#include "window_fixture.h"

namespace vantor::test {
namespace {

// Each filter of the dialog by its name, with whether it shows name.
std::map<std::string, bool> FiltersShowing(wxFileDialog& dialog, const char* name) {
  std::map<std::string, bool> shown;
  GSList* filters = gtk_file_chooser_list_filters(GTK_FILE_CHOOSER(dialog.GetHandle()));
  for (GSList* entry = filters; entry != nullptr; entry = entry->next) {
    GtkFileFilter* filter = GTK_FILE_FILTER(entry->data);
    GtkFileFilterInfo info{};
    info.contains = GTK_FILE_FILTER_DISPLAY_NAME;
    info.display_name = name;
    shown[gtk_file_filter_get_name(filter)] = gtk_file_filter_filter(filter, &info) != 0;
  }
  g_slist_free(filters);
  return shown;
}

TEST(RomDialog, ListsGameBoyRomsInAnyLetterCaseAndOffersAllFiles) {
  wxFileDialog dialog(nullptr, "", "", "", RomFileWildcard(), wxFD_OPEN);
  const std::string roms = "Game Boy ROMs (*.gb, *.gbc, *.sgb, *.zip)";
  for (const char* name : {"game.gb", "GAME.GB", "Game.Gb", "tetris.gbc", "POKEMON.GBC", "sgb-game.sgb", "games.ZIP"}) {
    EXPECT_EQ(FiltersShowing(dialog, name), (std::map<std::string, bool>{{roms, true}, {"All files", true}})) << name;
  }
  for (const char* name : {"notes.txt", "game.gba", "game.gb.sav", "game.st0"}) {
    EXPECT_EQ(FiltersShowing(dialog, name), (std::map<std::string, bool>{{roms, false}, {"All files", true}})) << name;
  }
}

}  // namespace
}  // namespace vantor::test

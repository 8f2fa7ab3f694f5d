// The window in the player's language: English and French catalogues, the
// source texts under the C locale, by gettext's rules (LANGUAGE counts
// unless the locale is C). window_tests.sh makes the fr_FR.UTF-8 and
// en_US.UTF-8 locales in its scratch folder (LOCPATH).
#include <wx/menu.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "gui/config_dialog.h"
#include "gui/translations.h"
#include "window_fixture.h"

namespace vantor::test {
namespace {

struct Language {
  const char* locale;    // LC_ALL
  const char* language;  // LANGUAGE, or null
};

class LanguageTest : public WindowTest {
 protected:
  ~LanguageTest() override {
    CloseWindow();
    unsetenv("LC_ALL");
    unsetenv("LANGUAGE");
    UsePlayersLanguage({});
  }

  void Speak(const Language& language) {
    setenv("LC_ALL", language.locale, 1);
    if (language.language != nullptr) setenv("LANGUAGE", language.language, 1);
    UsePlayersLanguage({VANTOR_CATALOGUES});
  }

  // The status bar's words for F5, F6 on a state, F6 on an empty slot and F8.
  std::vector<std::string> StateTexts() {
    OpenWindow();
    OpenGame(WriteRom("loop.gb", {.code = {0x18, 0xFE}}));
    const KeyBindings keys{};
    std::vector<std::string> texts;
    for (const int32_t key : {keys.saveState, keys.loadState, keys.incSlot, keys.loadState}) {
      PressKey(key);
      texts.push_back(StatusText());
    }
    return texts;
  }

  std::string MenuTitle(size_t index) { return std::string(window->GetMenuBar()->GetMenuLabel(index).utf8_str()); }

  std::string KeyDialogTitle() {
    KeyBindings keys;
    ConfigDialog dialog(window, &keys);
    return std::string(dialog.GetTitle().utf8_str());
  }
};

bool LocaleExists(const char* name) {
  const char* before = std::setlocale(LC_MESSAGES, nullptr);
  const std::string kept = before != nullptr ? before : "C";
  const bool exists = std::setlocale(LC_MESSAGES, name) != nullptr;
  std::setlocale(LC_MESSAGES, kept.c_str());
  return exists;
}

TEST_F(LanguageTest, AnEnglishLocaleReadsEnglish) {
  ASSERT_TRUE(LocaleExists("en_US.UTF-8")) << "no en_US.UTF-8 locale: window_tests.sh makes it with localedef "
                                              "(Debian's locales package)";
  Speak({"en_US.UTF-8", nullptr});
  EXPECT_EQ(StateTexts(),
            (std::vector<std::string>{"State saved", "Previous state loaded", "Current slot: 1", "Empty slot"}));
  EXPECT_EQ(MenuTitle(0), "&File");
  EXPECT_EQ(KeyDialogTitle(), "Input Settings");
}

TEST_F(LanguageTest, AFrenchLocaleReadsFrenchWithItsAccents) {
  ASSERT_TRUE(LocaleExists("fr_FR.UTF-8")) << "no fr_FR.UTF-8 locale: window_tests.sh makes it with localedef "
                                              "(Debian's locales package)";
  Speak({"fr_FR.UTF-8", nullptr});
  EXPECT_EQ(StateTexts(),
            (std::vector<std::string>{"État sauvegardé", "État précédent chargé", "Slot courant : 1", "Slot vide"}));
  EXPECT_EQ(MenuTitle(0), "&Fichier");
  EXPECT_EQ(MenuTitle(1), "É&mulation");
  EXPECT_EQ(KeyDialogTitle(), "Réglages des touches");
}

// C.UTF-8 is no C locale: LANGUAGE chooses, with no locale to make.
TEST_F(LanguageTest, LanguageChoosesUnderCUtf8) {
  Speak({"C.UTF-8", "fr"});
  EXPECT_EQ(StateTexts().front(), "État sauvegardé");
}

// As before catalogues existed: the source texts, LANGUAGE or not.
TEST_F(LanguageTest, TheCLocaleShowsTheSourceTexts) {
  for (const Language& language : {Language{"C", nullptr}, Language{"C", "fr"}, Language{"POSIX", "en"}}) {
    SCOPED_TRACE(std::string(language.locale) + " " + (language.language != nullptr ? language.language : ""));
    Speak(language);
    EXPECT_EQ(StateTexts(),
              (std::vector<std::string>{"Etat sauvegarde", "Etat precedent charge", "Slot courant : 1", "Slot vide"}));
    EXPECT_EQ(MenuTitle(0), "&File");
    CloseWindow();
    unsetenv("LANGUAGE");
    std::filesystem::remove(dir.file("loop.st0"));
  }
}

}  // namespace
}  // namespace vantor::test

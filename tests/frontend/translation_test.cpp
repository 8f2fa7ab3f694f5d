#include "frontend/texts/translation.h"

#include <gtest/gtest.h>

#include "frontend/texts/catalogue_language.h"

namespace vantor {
namespace {

TEST(Translation, WithoutACatalogueEachTextIsItsSource) {
  EXPECT_EQ(Tr("Etat sauvegarde"), "Etat sauvegarde");
  EXPECT_EQ(TrPlural("%s warning", "%s warnings", 1), "%s warning");
  EXPECT_EQ(TrPlural("%s warning", "%s warnings", 2), "%s warnings");
}

TEST(Translation, FormatTextFillsEachMarkInTurn) {
  EXPECT_EQ(FormatText("Sauvegarde impossible : %s", {"Permission denied"}),
            "Sauvegarde impossible : Permission denied");
  EXPECT_EQ(FormatText("%s, %s", {"2 errors", "1 warning"}), "2 errors, 1 warning");
  EXPECT_EQ(FormatText("no mark", {"unused"}), "no mark");
  EXPECT_EQ(FormatText("%s and %s", {"one"}), "one and ") << "a value missing leaves nothing in its place";
  EXPECT_EQ(FormatText("100%", {}), "100%");
}

// The rules gettext itself follows.
TEST(CatalogueLanguages, FollowTheLocaleForMessagesThenLanguage) {
  using Languages = std::vector<std::string>;
  EXPECT_EQ(CatalogueLanguages("fr_FR.UTF-8", nullptr), (Languages{"fr_FR", "fr"}));
  EXPECT_EQ(CatalogueLanguages("de_AT.ISO-8859-1@euro", ""), (Languages{"de_AT", "de"}));
  EXPECT_EQ(CatalogueLanguages("en_GB.UTF-8", "fr:de_CH"), (Languages{"fr", "de_CH", "de"}));
  EXPECT_EQ(CatalogueLanguages("C.UTF-8", "en"), (Languages{"en"})) << "C.UTF-8 is not the C locale";
  EXPECT_EQ(CatalogueLanguages("C.UTF-8", nullptr), (Languages{"C"}));
  EXPECT_EQ(CatalogueLanguages("C", "fr"), Languages{}) << "the C locale shows the sources, LANGUAGE or not";
  EXPECT_EQ(CatalogueLanguages("POSIX", nullptr), Languages{});
  EXPECT_EQ(CatalogueLanguages(nullptr, "fr"), Languages{});
}

}  // namespace
}  // namespace vantor

// The status bar's words for saves carry the reason of a failure.
#include "frontend/texts/save_status.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vantor {
namespace {

TEST(SaveStatus, AStateSaveSaysWhyItFailed) {
  EXPECT_EQ(StateSaveStatus({}, {}), "Etat sauvegarde");
  EXPECT_EQ(StateSaveStatus({EROFS}, {EROFS}), "Sauvegarde impossible : Read-only file system");
  EXPECT_EQ(StateSaveStatus({}, {ENOSPC}), "Sauvegarde impossible : No space left on device");
  EXPECT_EQ(StateSaveStatus({WriteResult::kNotRegularFile}, {}), "Sauvegarde impossible : Not a regular file");
}

TEST(SaveStatus, TheAutosaveSaysWhyItFailedAndWhenItWorksAgain) {
  EXPECT_EQ(AutosaveStatus({EACCES}), "Sauvegarde automatique impossible : Permission denied");
  EXPECT_EQ(AutosaveStatus({}), "Sauvegarde automatique retablie");
}

}  // namespace
}  // namespace vantor

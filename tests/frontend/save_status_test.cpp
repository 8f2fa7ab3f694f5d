// The status bar's words for saves carry the reason of a failure.
#include "frontend/texts/save_status.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vantor {
namespace {

TEST(SaveStatus, AStateSaveSaysWhyItFailed) {
  EXPECT_EQ(state_save_status({}, {}), "Etat sauvegarde");
  EXPECT_EQ(state_save_status({EROFS}, {EROFS}), "Sauvegarde impossible : Read-only file system");
  EXPECT_EQ(state_save_status({}, {ENOSPC}), "Sauvegarde impossible : No space left on device");
  EXPECT_EQ(state_save_status({WriteResult::kNotRegularFile}, {}), "Sauvegarde impossible : Not a regular file");
}

TEST(SaveStatus, TheAutosaveSaysWhyItFailedAndWhenItWorksAgain) {
  EXPECT_EQ(autosave_status({EACCES}), "Sauvegarde automatique impossible : Permission denied");
  EXPECT_EQ(autosave_status({}), "Sauvegarde automatique retablie");
}

}  // namespace
}  // namespace vantor

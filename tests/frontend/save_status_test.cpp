// The status bar's words for saves carry the reason of a failure, which
// stays up until the next try.
#include "frontend/texts/save_status.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace vantor {
namespace {

StatusMessage Lasting(const std::string& text, StatusTopic topic) { return {text, topic, StatusKind::Lasting}; }

TEST(SaveStatus, AStateSaveSaysWhyItFailed) {
  constexpr StatusTopic kState = StatusTopic::State;
  EXPECT_EQ(StateSaveStatus({}, {}), (StatusMessage{"Etat sauvegarde", kState}));
  EXPECT_EQ(StateSaveStatus({EROFS}, {EROFS}), Lasting("Sauvegarde impossible : Read-only file system", kState));
  EXPECT_EQ(StateSaveStatus({}, {ENOSPC}), Lasting("Sauvegarde impossible : No space left on device", kState));
  EXPECT_EQ(StateSaveStatus({WriteResult::kNotRegularFile}, {}),
            Lasting("Sauvegarde impossible : Not a regular file", kState));
}

TEST(SaveStatus, TheAutosaveSaysWhyItFailedAndWhenItWorksAgain) {
  EXPECT_EQ(AutosaveStatus({EACCES}),
            Lasting("Sauvegarde automatique impossible : Permission denied", StatusTopic::Battery));
  EXPECT_EQ(AutosaveStatus({}), (StatusMessage{"Sauvegarde automatique retablie", StatusTopic::Battery}));
}

}  // namespace
}  // namespace vantor

#include "frontend/files/exit_save.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace vantor {
namespace {

struct ExitCase {
  std::string name;
  std::vector<int> errors;                 // of the writes in turn; 0 for one that works
  std::vector<SaveFailureChoice> choices;  // of the user after each failure
  bool may_end;
};

void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

const ExitCase kCases[] = {
    {"Written", {0}, {}, true},
    {"RetriedUntilWritten", {ENOSPC, ENOSPC, 0}, {SaveFailureChoice::Retry, SaveFailureChoice::Retry}, true},
    {"QuitWithoutSaving", {EACCES}, {SaveFailureChoice::QuitWithoutSaving}, true},
    {"BackToTheGame", {EACCES, EIO}, {SaveFailureChoice::Retry, SaveFailureChoice::Cancel}, false},
};

class ExitSave : public ::testing::TestWithParam<ExitCase> {};

TEST_P(ExitSave, AsksAfterEachFailureWithItsReason) {
  const ExitCase& c = GetParam();
  size_t writes = 0;
  std::vector<int> asked_about;
  const bool may_end = SaveBeforeExit([&] { return WriteResult{c.errors.at(writes++)}; },
                                      [&](const WriteResult& failure) {
                                        asked_about.push_back(failure.error);
                                        return c.choices.at(asked_about.size() - 1);
                                      });
  EXPECT_EQ(may_end, c.may_end);
  EXPECT_EQ(writes, c.errors.size());
  std::vector<int> failures;
  for (const int error : c.errors) {
    if (error != 0) failures.push_back(error);
  }
  EXPECT_EQ(asked_about, failures);
}

INSTANTIATE_TEST_SUITE_P(Choices, ExitSave, ::testing::ValuesIn(kCases),
                         test::named_cases([](const ExitCase& c) { return c.name; }));

}  // namespace
}  // namespace vantor

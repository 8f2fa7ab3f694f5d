#include "frontend/input/key_clashes.h"

#include <gtest/gtest.h>

namespace vantor {
namespace {

TEST(KeyClashes, TheDefaultsShareNoKey) {
  const KeyBindings defaults;
  for (const bool clashing : ClashingBindings(defaults)) EXPECT_FALSE(clashing);
  EXPECT_TRUE(DescribeClashes(defaults).empty());
}

// Select on P with Pause on P leaves Select dead: both are marked and named.
TEST(KeyClashes, EveryBindingOnASharedKeyIsMarkedAndNamed) {
  KeyBindings bindings;
  bindings.select = bindings.pause;                    // P
  bindings.rewind = bindings.turbo = bindings.a = 70;  // F, three ways
  const auto clashing = ClashingBindings(bindings);
  for (int index = 0; index < kKeyBindingCount; ++index) {
    const bool expected =
        index == kKeySelect || index == kKeyPause || index == kKeyA || index == kKeyTurbo || index == kKeyRewind;
    EXPECT_EQ(clashing[index], expected) << BindingName(index);
  }
  EXPECT_EQ(DescribeClashes(bindings), (std::vector<std::string>{"F (70): A, Turbo, Rewind", "P (80): Select, Pause"}));
}

}  // namespace
}  // namespace vantor

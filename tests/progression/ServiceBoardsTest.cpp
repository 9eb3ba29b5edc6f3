// The ids of course and daily boards: the course id is the published 64-bit FNV-1a of the
// course code's text, so any program that hashes the same text names the same board.
#include <gtest/gtest.h>

#include "progression/ServiceBoards.h"

namespace kestrin {

TEST(ServiceBoards, ACourseBoardIsTheFnv1a64OfTheCodeInLowercaseHex) {
  // The hash's published test vectors.
  const std::pair<const char*, const char*> cases[] = {
      {"", "cbf29ce484222325"},
      {"a", "af63dc4c8601ec8c"},
      {"foobar", "85944171f73967e8"},
  };
  for (const auto& [text, hex] : cases) EXPECT_EQ(ServiceBoards::Course(text), std::string("kestrin.course.") + hex) << text;
  EXPECT_NE(ServiceBoards::Course("ab"), ServiceBoards::Course("ba"));
  EXPECT_EQ(ServiceBoards::Daily("2026-12-25"), "kestrin.daily.2026-12-25");
}

}  // namespace kestrin

/*
 * Pins the text forms of numbers in both directions: floats to their shortest or two-decimal text,
 * and text back to float, int or bool. Refused input comes back as an empty result, so it can't be
 * mistaken for zero.
 */
#include <gtest/gtest.h>

#include "persistence/DecimalText.h"

namespace kestrin {
namespace {

TEST(DecimalTextTest, ShortestInvariantForms) {
  struct Case {
    float value;
    const char* text;
  };
  for (Case c : {Case{1.0f, "1"},
                 {0.25f, "0.25"},
                 {170.0f, "170"},
                 {0.2f, "0.2"},
                 {0.99f, "0.99"},
                 {12.5f, "12.5"},
                 {-3.0f, "-3"},
                 {0.0f, "0"},
                 {-0.0f, "0"},
                 {0.1f + 0.2f, "0.3"},
                 {1234567.0f, "1234567"},
                 {0.0000001f, "1e-07"}})
    EXPECT_EQ(FormatDecimal(c.value), c.text) << c.value;
  // Two places even for whole numbers. -0.001 rounds to zero and drops its sign.
  for (Case c : {Case{0.6f, "0.60"}, {0.333f, "0.33"}, {0.25f, "0.25"}, {1.0f, "1.00"}, {-0.001f, "0.00"}})
    EXPECT_EQ(FormatTwoDecimals(c.value), c.text) << c.value;
}

TEST(DecimalTextTest, ParsingAcceptsOnlyWholeNumbers) {
  EXPECT_EQ(ParseDecimal("0.6"), 0.6f);
  EXPECT_EQ(ParseDecimal("0.60"), 0.6f);
  EXPECT_EQ(ParseDecimal("+2"), 2.0f);
  EXPECT_EQ(ParseDecimal("1e-3"), 0.001f);
  for (const char* bad : {"", "  ", "abc", "0.6x", "1,2,3", "nan", "inf", "0.5.1"})
    EXPECT_FALSE(ParseDecimal(bad).has_value()) << bad;
  EXPECT_EQ(ParseInteger(" 12 "), 12);
  // The last text has eleven digits, too many for a 32-bit int, and must be refused rather than
  // wrapped or clamped.
  for (const char* bad : {"", "1.5", "x", "99999999999"}) EXPECT_FALSE(ParseInteger(bad).has_value()) << bad;
  EXPECT_EQ(ParseBoolean("FaLsE"), false);
  EXPECT_FALSE(ParseBoolean("1").has_value());
}

}  // namespace
}  // namespace kestrin

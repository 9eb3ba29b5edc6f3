// Hole and course codes read back what was written, catch a mistyped or swapped character, and
// refuse what they cannot be, saying which; the daily hole follows its rule.
#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "holegen/DailyHole.h"
#include "holegen/HoleCode.h"
#include "platform/Settings.h"

using namespace kestrin;

namespace {

// The lengths are cast to their enums with no range check; the callers here pass 0 to 3.
HoleCode MakeHole(int seed, int biome, int tee = 1, int basket = 1) {
  HoleCode h;
  h.Seed = seed;
  h.BiomeTypeId = biome;
  h.Tee = static_cast<TeeLength>(tee);
  h.Basket = static_cast<BasketLength>(basket);
  return h;
}

// Takes the separator out, so that slips made by position fall on code characters only.
std::string Plain(std::string code) {
  std::erase(code, '-');
  return code;
}

// A code text from raw values with a check character that fits them.
std::string Raw(std::vector<int> values) {
  // The check value is worked out over the values before it and goes last. With a fitting check
  // character the parser gets past that test and has to find the fault the case is about.
  values.push_back(codes::CheckValue(values));
  std::string s;
  for (int v : values) s += codes::Alphabet[static_cast<size_t>(v)];
  return s;
}

// Turns the outcome into text that can be compared. Only a CodeError counts as a refusal; another
// kind of exception passes through and fails the test.
std::string Refusal(const std::string& text, bool course) {
  try {
    if (course) CourseCode::Parse(text);
    else HoleCode::Parse(text);
  } catch (const CodeError& e) {
    return e.what();
  }
  return "<accepted>";
}

// Every code that differs from `code` by one character or by two neighbours swapped.
std::vector<std::string> OneSlipAway(const std::string& code) {
  // Replacing a character by itself, or swapping two equal neighbours, would give back the valid
  // code, so both are skipped. For "AAB" the first pair is left alone and the second gives "ABA".
  std::vector<std::string> out;
  for (size_t i = 0; i < code.size(); ++i)
    for (char c : codes::Alphabet)
      if (c != code[i]) {
        std::string s = code;
        s[i] = c;
        out.push_back(s);
      }
  for (size_t i = 0; i + 1 < code.size(); ++i)
    if (code[i] != code[i + 1]) {
      std::string s = code;
      std::swap(s[i], s[i + 1]);
      out.push_back(s);
    }
  return out;
}

// Covers both ends of the int range for the seed, biomes 0 and 7, and lengths 0 and 3. No two
// entries are equal, which the round-trip test needs when it asks for distinct texts.
const std::vector<HoleCode> kHoles = {
    MakeHole(0, 0, 0, 0),          MakeHole(1, 7, 3, 3),        MakeHole(-1, 3, 2, 0),   MakeHole(INT_MAX, 7, 3, 3),
    MakeHole(INT_MIN, 0, 0, 0),    MakeHole(1000000000, 4, 1, 2), MakeHole(123456, 5, 2, 2), MakeHole(4242, 2),
};

}  // namespace

TEST(HoleCode, RoundTripsOverTheExtremes) {
  std::set<std::string> seen;
  for (const HoleCode& h : kHoles) {
    const std::string text = h.Text();
    // Ten code characters and one dash in the middle, at index 5.
    EXPECT_EQ(text.size(), 11u) << text;
    EXPECT_EQ(text[5], '-') << text;
    EXPECT_EQ(HoleCode::Parse(text), h) << text;
    EXPECT_TRUE(seen.insert(text).second) << "two holes share " << text;
  }
}

TEST(HoleCode, ReadsAsAPlayerTypesIt) {
  const HoleCode h = MakeHole(4242, 2);
  const std::string text = h.Text();  // 10001-14JAW
  std::string lower;
  // std::tolower is undefined for negative values, so the character goes through unsigned char
  // first.
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_EQ(HoleCode::Parse(lower), h);
  EXPECT_EQ(HoleCode::Parse(Plain(text)), h);
  EXPECT_EQ(HoleCode::Parse(" 1000 1-14 JAW "), h);
  // O, I and L are read as the digits they look like.
  EXPECT_EQ(HoleCode::Parse("IOOOI-I4JAW"), h);
}

TEST(HoleCode, CatchesEveryOneWrongAndEverySwappedPair) {
  for (const HoleCode& h : kHoles) {
    const std::string code = Plain(h.Text());
    for (const std::string& slip : OneSlipAway(code)) EXPECT_NE(Refusal(slip, false), "<accepted>") << slip;
  }
}

TEST(CourseCode, CatchesEveryOneWrongAndEverySwappedPair) {
  CourseCode c{"Ridge", {MakeHole(7, 1), MakeHole(-5, 6, 0, 3), MakeHole(99, 2)}};
  // A course code is written without dashes, so unlike a hole code it needs no stripping before
  // the slips are made.
  const std::string code = c.Text();
  for (const std::string& slip : OneSlipAway(code)) {
    // A slip that does parse is compared with the course, to show whether it was taken for the
    // same one. The catch is empty because the line after it demands a refusal for each slip
    // anyway.
    try {
      EXPECT_NE(CourseCode::Parse(slip), c) << slip;
    } catch (const CodeError&) {
    }
    EXPECT_NE(Refusal(slip, true), "<accepted>") << slip;
  }
}

TEST(CourseCode, RoundTripsNamesAndHoleCounts) {
  std::vector<HoleCode> eighteen;
  // Eighteen is the most a course may hold. There are eight sample holes, so hole 9 repeats the
  // first one, and a course with repeated holes must survive the round trip as well.
  for (int i = 0; i < 18; ++i) eighteen.push_back(kHoles[static_cast<size_t>(i) % kHoles.size()]);
  // The rows try a one-byte name, a full course, a name of 32 bytes, which is the limit, and a
  // name with multi-byte UTF-8 characters that has to come back unchanged.
  const std::vector<CourseCode> courses = {
      {"A", {MakeHole(0, 0)}},
      {"Drake's Run DGC", eighteen},
      {std::string(32, 'z'), {MakeHole(INT_MIN, 7, 3, 0), MakeHole(INT_MAX, 0, 0, 3)}},
      {"Kuusikko \xc3\xa4\xc3\xb6 \xe2\x9b\xb3", {MakeHole(5, 5)}},
  };
  for (const CourseCode& c : courses) {
    const std::string text = c.Text();
    EXPECT_TRUE(codes::LooksLikeCourse(text));
    EXPECT_EQ(CourseCode::Parse(text), c) << text;
  }
}

TEST(CourseCode, RefusesWhatCannotBeACourse) {
  // Writing is as strict as reading. 0 and 19 holes lie just outside 1 to 18, 33 bytes is one over
  // the longest name, and a control character such as a tab is not allowed in a name.
  EXPECT_THROW((CourseCode{"Empty", {}}.Text()), CodeError);
  EXPECT_THROW((CourseCode{"Long", std::vector<HoleCode>(19, MakeHole(1, 1))}.Text()), CodeError);
  EXPECT_THROW((CourseCode{"", {MakeHole(1, 1)}}.Text()), CodeError);
  EXPECT_THROW((CourseCode{std::string(33, 'a'), {MakeHole(1, 1)}}.Text()), CodeError);
  EXPECT_THROW((CourseCode{"Tab\there", {MakeHole(1, 1)}}.Text()), CodeError);
}

TEST(Codes, EachRefusalSaysWhichFaultItIs) {
  const std::string hole = Plain(MakeHole(4242, 2).Text());
  std::string wrongCheck = hole;
  // Picks X unless the code already ends in X, so the new character is sure to differ. The code
  // 10001-14JAW ends in W and gets X.
  wrongCheck.back() = wrongCheck.back() == 'X' ? 'Y' : 'X';
  const std::string course = CourseCode{"Ab", {MakeHole(1, 1)}}.Text();
  struct Case {
    std::string text;
    bool course;
    std::string says;
  };
  // Positions in the messages count from 1 in the text as typed, dash included, so the '!' that
  // ends "10001-14JA!" is at 11. The two rows with a newer version keep their old check character,
  // yet the message must name the version and not a mismatch.
  const std::vector<Case> cases = {
      {wrongCheck, false, "the check character does not match: a character is mistyped or two are swapped"},
      {hole.substr(0, 9), false, "a hole code has 10 characters, this one has 9"},
      {hole + "0", false, "a hole code has 10 characters, this one has 11"},
      {"10U01-14JAW", false, "'U' at position 3 is not a code character (codes use 0-9 and A-Z without U)"},
      {"10001-14JA!", false, "'!' at position 11 is not a code character (codes use 0-9 and A-Z without U)"},
      {"", false, "the code is empty"},
      {"2" + hole.substr(1), false,
       "the code was made by a newer version of the game (hole code version 2; this game reads version 1)"},
      {"J" + course.substr(1), true,
       "the code was made by a newer version of the game (course code version 2; this game reads version 1)"},
      {course, false, "this is a course code, not a hole code"},
      {hole, true, "this is a hole code, not a course code"},
      // A course that says it holds 0 or 19 holes, with a check character that fits.
      {Raw({17, 0, 1, 8, 8, 8, 8}), true, "a course holds 1 to 18 holes, this code holds 0"},
      {Raw({17, 19, 1, 8, 8, 8, 8}), true, "a course holds 1 to 18 holes, this code holds 19"},
      {course.substr(0, course.size() - 2) + course.back(), true, ""},
      {Raw({0, 1, 2, 3, 4, 5, 6, 7, 8}), false, "this is not a Kestrin hole or course code"},
      // The spare bit of a hole code set.
      {Raw({1, 0, 0, 0, 0, 0, 0, 0, 1}), false, "the code holds a value this game cannot read"},
  };
  for (const Case& c : cases) {
    const std::string why = Refusal(c.text, c.course);
    // A case without a message only asks for a refusal, whatever the reason given.
    if (c.says.empty()) {
      EXPECT_NE(why, "<accepted>") << c.text;
      continue;
    }
    EXPECT_EQ(why, c.says) << c.text;
  }
}

TEST(CourseCode, ALengthThatDisagreesWithItsHeaderIsRefused) {
  // One hole more than the header says, with a fitting check character.
  std::vector<int> values;
  const std::string text = CourseCode{"Ab", {MakeHole(1, 1)}}.Text();
  // Stops before the last character, because Raw adds a check character of its own.
  for (size_t i = 0; i + 1 < text.size(); ++i) values.push_back(static_cast<int>(codes::Alphabet.find(text[i])));
  // The valid code has 15 characters. Its 14 values before the check, this extra one and the new
  // check character make 16.
  values.push_back(0);
  EXPECT_EQ(Refusal(Raw(values), true), "a course code of 1 hole and a 2-byte name has 15 characters, this one has 16");
}

TEST(DailyHole, FollowsItsRule) {
  // The rule written out: FNV-1a of the text, unsigned, mod a billion; the biome from the seed.
  auto fnv = [](const std::string& s) {
    uint32_t h = 2166136261u;
    // Unsigned arithmetic wraps modulo 2^32, which the hash relies on, and unsigned char keeps
    // bytes above 127 from turning negative.
    for (unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
  };
  for (const char* day : {"2026-12-25", "2000-02-29", "2099-12-31", "1970-01-01"}) {
    const HoleCode h = DailyHole::For(*CivilDate::Parse(day));
    // The remainder is taken while the hash is still unsigned. The result is at most 999999999,
    // which fits an int and is not negative, so the remainder by 8 below is a biome from 0 to 7.
    EXPECT_EQ(h.Seed, static_cast<int>(fnv(std::string("kestrin daily ") + day) % 1000000000u)) << day;
    EXPECT_EQ(h.BiomeTypeId, h.Seed % 8);
    EXPECT_EQ(h.Tee, TeeLength::White);
    EXPECT_EQ(h.Basket, BasketLength::White);
  }
}

TEST(DailyHole, EveryDayOfAYearHasItsOwnHole) {
  CivilDate d = *CivilDate::Parse("2026-01-01");
  std::set<int> seeds;
  // Starts on 2026-01-01 and steps 366 times in a year of 365 days, so the last day tried is
  // 2027-01-01 and d ends one day later. Two days with the same seed would fail the insert.
  for (int i = 0; i < 366; ++i, d = d.Next()) EXPECT_TRUE(seeds.insert(DailyHole::For(d).Seed).second) << d.Text();
  EXPECT_EQ(d.Text(), "2027-01-02");
}

TEST(DailyHole, TheDayCanBeSetAndOnlyToADate) {
  Settings::Override("daily_date", "2026-12-25");
  EXPECT_EQ(DailyHole::Today().Text(), "2026-12-25");
  Settings::Override("daily_date", "2026-13-01");
  EXPECT_THROW(DailyHole::Today(), std::runtime_error);
  Settings::Override("daily_date", "");
  EXPECT_EQ(DailyHole::Today(), CivilDate::UtcToday());
  // Wrong shapes and impossible days are both refused. 2026 is not a leap year, so its 29 February
  // fails where that of 2024 is read.
  for (const char* bad : {"2026-02-29", "2026-1-01", "26-01-01", "2026/01/01", "2026-04-31", ""})
    EXPECT_FALSE(CivilDate::Parse(bad)) << bad;
  EXPECT_TRUE(CivilDate::Parse("2024-02-29"));
}

/*
 * Checks the plain data records directly, by setting fields and calling their methods without a
 * database or a world. Expected numbers are mostly written out by hand, so a change in rounding, a
 * default or a text form fails here.
 */
#include <gtest/gtest.h>

#include "formulas/Utility.h"
#include "model/Records.h"

namespace kestrin {
namespace {

TEST(DiscDataTest, ValuesAreFloorsOfFloatProducts) {
  // Plastic factors as the database stores them; the Premium midrange is where a product taken
  // in double precision would floor to 12.
  const float plastics[3] = {0.8f, 1.1f, 1.3f};
  // One result per plastic, in the order of the factors. Base 14 gives 11.2, 15.4 and 18.2,
  // floored to 11, 15 and 18.
  struct Row {
    int baseValue;
    int values[3];
  };
  for (Row row : {Row{8, {6, 8, 10}}, Row{10, {8, 11, 13}}, Row{12, {9, 13, 15}}, Row{14, {11, 15, 18}}}) {
    for (int p = 0; p < 3; ++p) {
      DiscData disc;
      disc.BaseValue = row.baseValue;
      disc.PlasticValueModifier = plastics[p];
      // Weight and condition are filled in but do not enter the value: even at a condition of 0.1
      // the result is base times plastic.
      disc.Weight = 170;
      disc.Condition = 0.1f;
      EXPECT_EQ(disc.Value(), row.values[p]) << "base " << row.baseValue << " plastic " << plastics[p];
    }
  }
}

TEST(MoldDataTest, NormalisedNumbersAreFractions) {
  MoldData mold;
  mold.Speed = 9;
  mold.Glide = 4;
  mold.Turn = -2;
  mold.Fade = 4;
  EXPECT_FLOAT_EQ(mold.SpeedNormalized(), 8.0f / 14.0f);
  EXPECT_FLOAT_EQ(mold.GlideNormalized(), 0.5f);
  // A negative turn still gives a positive fraction.
  EXPECT_FLOAT_EQ(mold.TurnNormalized(), 0.5f);
  EXPECT_FLOAT_EQ(mold.FadeNormalized(), 0.8f);

  MoldData fast;
  fast.Speed = 15;
  fast.Glide = 7;
  EXPECT_NEAR(fast.Lift(), 0.0025f, 1e-7f);
  // The tolerance must stay far below the value itself; one of 0.001 would accept a drag of zero.
  EXPECT_NEAR(fast.Drag(), 0.0001f, 1e-7f);
}

TEST(RecordsTest, DefaultsAndTextForms) {
  RoundData round;
  EXPECT_EQ(round.RoundId, -1);
  EXPECT_EQ(round.RoundStatus, -1);
  EXPECT_EQ(round.RoundScore, 999);
  EXPECT_EQ(round.CurrentTeeLength, static_cast<int>(TeeLength::White));
  EXPECT_EQ(round.CurrentBasketLength, static_cast<int>(BasketLength::White));
  EXPECT_EQ(round.ToString(), "[RoundData] - RoundId: -1");

  Course course;
  EXPECT_EQ(course.CourseName, "Quick Play");
  EXPECT_TRUE(course.Open);
  EXPECT_EQ(course.ToString(), "Quick Play(-1)");

  DiscData disc;
  // The weight is cut, not rounded: 174.9 prints as 174g.
  disc.Weight = 174.9f;
  disc.ManufacturerName = "Quillmoor";
  disc.PlasticType = "Base";
  disc.MoldName = "Fling";
  EXPECT_EQ(disc.ToString(), "174g Quillmoor Base Fling");

  PlayerData player;
  EXPECT_EQ(player.ToString(), "Player - New Player");
  player.XP = 48;
  EXPECT_EQ(player.Level(), 2);

  TeeData a, b;
  EXPECT_NE(a.TeeId, b.TeeId);
  EXPECT_EQ(a.HoleId, -1);
}

TEST(GuidTest, TextRoundTrip) {
  Guid id = Guid::NewGuid();
  std::string text = id.ToString();
  ASSERT_EQ(text.size(), 36u);
  // The version digit. Eight digits, a hyphen, four digits and a hyphen fill places 0 to 13, so it
  // stands at 14.
  EXPECT_EQ(text[14], '4');
  EXPECT_EQ(Guid::Parse(text), id);
  std::string upper = text;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  EXPECT_EQ(Guid::Parse(upper), id);
  EXPECT_FALSE(Guid::Parse("not-a-guid").has_value());
  // The right length with its hyphens in place, but g is no hexadecimal digit.
  EXPECT_FALSE(Guid::Parse(text.substr(0, 35) + "g").has_value());
  EXPECT_TRUE(Guid{}.IsEmpty());
}

}  // namespace
}  // namespace kestrin

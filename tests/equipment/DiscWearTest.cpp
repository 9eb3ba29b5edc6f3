/*
 * Wears the player's first disc through DiscWear and reads the result back from the database,
 * covering the break at zero, a normal step and a cleared favourite mark.
 */
#include "equipment/DiscWear.h"
#include "persistence/DatabaseFixture.h"

namespace kestrin::testing {
namespace {

class DiscWearTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Start();
  }
};

TEST_F(DiscWearTest, WearIsStoredAndABreakIsReportedOnce) {
  DiscData disc = DataAccess::GetPlayerDiscs()[0];
  // One wear takes 0.01 (1 becomes 0.99 below), so 0.005 must stop at 0.
  disc.Condition = 0.005f;
  EXPECT_TRUE(DiscWear::WearDisc(disc));
  EXPECT_EQ(disc.Condition, 0.0f);
  EXPECT_FALSE(DiscWear::WearDisc(disc));
  EXPECT_EQ(Scalar("SELECT Condition FROM Discs WHERE Id = 1;"), "0");

  disc.Condition = 1.0f;
  DiscWear::WearDisc(disc);
  EXPECT_EQ(DataAccess::GetPlayerDiscs()[0].Condition, 0.99f);

  disc.Favorite = false;
  DataAccess::SavePlayerDisc(disc);
  EXPECT_FALSE(DataAccess::GetPlayerDiscs()[0].Favorite);
}

}  // namespace
}  // namespace kestrin::testing

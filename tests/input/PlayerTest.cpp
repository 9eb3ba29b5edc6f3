/*
 * Checks the player figure built from its template: how its parts are wired, the pose Reset
 * returns it to, how it turns to the basket, which mesh the held disc shows and how the bag is
 * ordered. The fixture prepares the database, registers the input templates and then makes a new
 * figure for each test. Most tests set transforms or call one method of Player and read the parts
 * back; the bag test first adds discs to the database and then lets LoadDiscs read them.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "flight/Disc.h"
#include "flight/FlightLine.h"
#include "flight/StepFlyer.h"
#include "flight/Throw.h"
#include "input/Player.h"
#include "persistence/DatabaseFixture.h"
#include "platform/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "scene/InputTemplates.h"

namespace kestrin::testing {
namespace {

// The figure from its template, in a private data folder with the starter database.
class PlayerTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Start();
    // The template can be instantiated by name only after it has been registered.
    RegisterInputTemplates();
    SceneObject* o = Templates::Instantiate("Player");
    // A fatal failure in SetUp makes the framework skip the test body, so the tests can use the
    // figure without checking it again.
    ASSERT_NE(o, nullptr);
    player = o->GetComponent<Player>();
    ASSERT_NE(player, nullptr);
  }
  // A quaternion and its negative describe the same rotation, hence the absolute value. The dot
  // product is the cosine of half the angle between them, so the limit allows about 0.16 degrees.
  static bool Near(quat a, quat b) { return std::abs(glm::dot(a, b)) > 1 - 1e-6f; }
  Player* player = nullptr;
};

TEST_F(PlayerTest, TheTemplateFillsEveryPart) {
  ASSERT_TRUE(player->Throw && player->Arm && player->Hand && player->Disc && player->Focus);
  // The chain runs from arm to hand to disc, so turning the arm carries the hand and the disc with
  // it.
  EXPECT_TRUE(player->Hand->GetTransform().IsChildOf(&player->Arm->GetTransform()));
  EXPECT_TRUE(player->Disc->GetTransform().IsChildOf(&player->Hand->GetTransform()));
  ASSERT_TRUE(player->DiscPlaceholder);
  EXPECT_NE(player->DiscPlaceholder->GetComponent<Disc>(), nullptr);
  ASSERT_TRUE(player->FlightLine && player->FlightLineStepFlyer && player->FlightLineStepFlyerFocus);
  // The flight line must refer to the figure's own throw and hand; with others it would be drawn
  // for a throw the player is not setting up.
  EXPECT_EQ(player->FlightLine->CurrentThrow.Get(), player->Throw.Get());
  EXPECT_EQ(player->FlightLine->Hand.Get(), player->Hand.Get());
  EXPECT_EQ(player->FlightLineStepFlyer->throwingPoint.Get(), player->Hand.Get());
  ASSERT_EQ(player->DiscModels.size(), 4u);
  for (auto& m : player->DiscModels) EXPECT_FALSE(m->Vertices.empty());
  // The figure's focus is above its feet, where the throw-setup camera frames it.
  EXPECT_GT(player->Focus->GetTransform().Position().y, 1.0f);
}

TEST_F(PlayerTest, ResetPutsTheArmAtRestWhateverTheSetupDid) {
  Transform& body = player->GetTransform();
  // The body is turned before the cases run, so that a Reset which also cleared the heading would
  // be noticed.
  body.Rotate(vec3(0, 35, 0));
  const quat heading = body.Rotation();
  struct Case {
    const char* name;
    vec3 arm, hand;
    bool discShown;
  };
  const Case cases[] = {{"tilted and rolled", {25, 0, 0}, {0, 0, 70}, true},
                        {"disc thrown", {-40, 10, 5}, {0, 14, -30}, false},
                        {"untouched", {0, 0, 0}, {0, 0, 0}, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    player->Arm->GetTransform().SetLocalEulerAngles(c.arm);
    player->Hand->GetTransform().SetLocalEulerAngles(c.hand);
    player->Disc->GetTransform().SetLocalEulerAngles(c.hand);
    player->Disc->SetActive(c.discShown);
    player->Reset();
    // The arm's resting pose is a slight tilt and not zero, so even the untouched case has
    // something to set, while hand and disc return to no rotation.
    EXPECT_TRUE(Near(player->Arm->GetTransform().LocalRotation(), Euler(vec3(-7, 1, 1))));
    EXPECT_TRUE(Near(player->Hand->GetTransform().LocalRotation(), QuatIdentity));
    EXPECT_TRUE(Near(player->Disc->GetTransform().LocalRotation(), QuatIdentity));
    EXPECT_TRUE(player->Disc->ActiveSelf());
    EXPECT_TRUE(Near(body.Rotation(), heading));  // the heading is the setup's business
  }
}

TEST_F(PlayerTest, FacesTheBasketLevel) {
  player->GetTransform().SetPosition({2, 3, -1});
  for (vec3 basket : {vec3(12, 9, 9), vec3(-30, -2, 4), vec3(2, 40, -20)}) {
    player->FaceTowards(basket);
    const vec3 f = player->GetTransform().Forward();
    // The direction from the player at (2, 3, -1) with the height left out: for the basket (12, 9,
    // 9) it is (10, 0, 10), normalised. The last basket is 37 higher than the player and must
    // still not tilt the figure.
    const vec3 want = Normalize(vec3(basket.x - 2, 0, basket.z + 1));
    EXPECT_NEAR(glm::dot(f, want), 1.0f, 1e-5f) << basket.x;
    EXPECT_NEAR(f.y, 0.0f, 1e-5f);
  }
}

TEST_F(PlayerTest, HeldDiscTakesTheMeshOfItsMoldType) {
  for (int type : {3, 0, 2}) {
    player->SetDiscMesh(type);
    EXPECT_EQ(player->Disc->GetComponent<MeshFilter>()->SharedMesh, player->DiscModels[static_cast<size_t>(type)]);
  }
  // -1 and 4 lie just beyond the four models. The loop above ends on type 2, and after each
  // outside type the disc must show model 2.
  for (int outside : {-1, 4, 99}) {
    player->SetDiscMesh(outside);
    EXPECT_EQ(player->Disc->GetComponent<MeshFilter>()->SharedMesh, player->DiscModels[2]) << outside;
  }
}

TEST_F(PlayerTest, BagIsOrderedFastestFirstKeepingTheDatabaseOrderOfEqualSpeeds) {
  auto starters = DataAccess::GetPlayerDiscs();
  ASSERT_FALSE(starters.empty());
  auto molds = DataAccess::GetMolds();
  const MoldData fastest = *std::max_element(molds.begin(), molds.end(),
                                             [](const MoldData& a, const MoldData& b) { return a.Speed < b.Speed; });
  // A copy of the first starter (same speed, later in the database) and the fastest mold.
  auto add = [](DiscData disc) {
    disc.DiscId = -1;
    DataAccess::InsertDisc(disc);
    DataAccess::InsertPlayerDisc(disc, 1);
    return disc.DiscId;
  };
  const int copyId = add(starters[0]);
  DiscData fast = starters[0];
  // Assigns the mold part of the disc alone; the fields that DiscData adds to it stay those of the
  // starter.
  static_cast<MoldData&>(fast) = fastest;
  const int fastId = add(fast);

  player->LoadDiscs();
  ASSERT_EQ(player->Discs.size(), starters.size() + 2);
  // The fast disc was stored last, so it comes first only if no starter is equally fast: among
  // equal speeds the earlier row would lead.
  EXPECT_EQ(player->Discs.front().DiscId, fastId);
  for (size_t i = 1; i < player->Discs.size(); ++i) EXPECT_GE(player->Discs[i - 1].Speed, player->Discs[i].Speed);
  auto at = [&](int id) {
    return std::find_if(player->Discs.begin(), player->Discs.end(), [id](const DiscData& d) { return d.DiscId == id; });
  };
  // The copy has the starter's speed and was stored later, so it must come after it. This needs a
  // sort that keeps the order of equal elements.
  EXPECT_LT(at(starters[0].DiscId), at(copyId));
}

}  // namespace
}  // namespace kestrin::testing

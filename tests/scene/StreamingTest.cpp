#include <gtest/gtest.h>

#include <map>
#include <set>

#include "support/HoleFixture.h"
#include "flight/Disc.h"
#include "flight/Flyer.h"
#include "flight/Throw.h"

using namespace kestrin;
using kestrin::testing::HoleFixture;

namespace {
// Which trees hold a collider, per kind.
std::set<std::pair<int, std::string>> Lent(HoleEngine& e) {
  std::set<std::pair<int, std::string>> out;
  for (int k = 0; k < 3; ++k)
    for (auto& [id, v] : e.TreeObjectIndex(k))
      if (v->go) out.insert({k, id});
  return out;
}
}  // namespace

class StreamingTest : public HoleFixture {
 protected:
  // One throw: the disc moves one fixed flight step per frame, whatever the frame's length.
  std::vector<std::set<std::pair<int, std::string>>> Fly(double frameSeconds) {
    HoleEngine& e = Build(568503232, 4);  // pines: dense woods
    SceneObject* disc = World::Get().CreateObject("Disc");
    e.FollowFlight(*disc);
    std::vector<std::set<std::pair<int, std::string>>> perStep;
    vec3 from(150, 0, 150), to(380, 0, 330);
    for (int step = 0; step < 400; ++step) {
      disc->GetTransform().SetPosition(from + (to - from) * (static_cast<float>(step) / 400.0f));
      Time::Advance(frameSeconds);
      World::Get().UpdatePhase();
      perStep.push_back(Lent(e));
    }
    e.EndFlight(disc);
    return perStep;
  }
};

TEST_F(StreamingTest, AThrowLendsTheSameCollidersAtAnyFrameRate) {
  auto slow = Fly(1.0 / 30.0);
  auto fast = Fly(1.0 / 144.0);
  ASSERT_EQ(slow.size(), fast.size());
  size_t changes = 0;
  for (size_t i = 0; i < slow.size(); ++i) {
    ASSERT_EQ(slow[i], fast[i]) << "step " << i;
    if (i > 0 && slow[i] != slow[i - 1]) ++changes;
  }
  EXPECT_GT(changes, 3u);  // the disc passed through woods and colliders moved with it
  // Updates come every 25 steps (2.4 a second at 60 steps a second), the first at once.
  EXPECT_EQ(engine->StreamingStepInterval(), 25);
  for (size_t i = 1; i < slow.size(); ++i)
    if (slow[i] != slow[i - 1]) {
      EXPECT_EQ(i % 25, 0u) << i;
    }
}

TEST_F(StreamingTest, NoMoreCollidersPerKindThanThePoolHoldsAndTheyStandOnTheirTrees) {
  HoleEngine& e = Build(568503232, 4);
  // A clump: six trees of kind 0 in one cell.
  for (int i = 0; i < 6; ++i) {
    auto v = std::make_shared<GridValue>();
    v->Id = "clump_" + std::to_string(i);
    v->Position = vec3(260 + 0.5f * i, 50, 260);
    v->WidthScale = 0.8f;
    v->HeightScale = 1.2f;
    e.TreeGrid(0)->Set(v);
  }
  SceneObject* disc = World::Get().CreateObject("Disc");
  disc->GetTransform().SetPosition(vec3(261, 55, 261));
  e.FollowFlight(*disc);
  e.UpdateGrids();
  const int pools[3] = {e.Tree0ColliderPoolCount, e.Tree1ColliderPoolCount, e.Tree2ColliderPoolCount};
  for (int k = 0; k < 3; ++k) EXPECT_LE(static_cast<int>(e.TreeObjectIndex(k).size()), pools[k]);
  EXPECT_EQ(static_cast<int>(e.TreeObjectIndex(0).size()), 4);
  for (auto& [id, v] : e.TreeObjectIndex(0)) {
    ASSERT_TRUE(v->go);
    EXPECT_EQ(v->go->GetTransform().Position(), v->Position);
    EXPECT_EQ(v->go->Name, "TreeCollider");
  }
  // Off the map (no cells at negative positions), every collider goes back to its pool.
  disc->GetTransform().SetPosition(vec3(-50, 0, -50));
  e.UpdateGrids();
  for (int k = 0; k < 3; ++k) EXPECT_EQ(e.ColliderPool(k).Count(), pools[k]);
  for (auto* child : e.ColliderPoolObject(0)->GetTransform().Children()) EXPECT_EQ(child->Position(), Vec3::Zero);
}

TEST_F(StreamingTest, NothingStreamsWhileNotFlying) {
  HoleEngine& e = Build(568503232, 4);
  SceneObject* disc = World::Get().CreateObject("Disc");
  disc->GetTransform().SetPosition(vec3(e.whiteTee.PositionX, 0, e.whiteTee.PositionZ + 30));
  e.FollowFlight(*disc);
  e.EndFlight(disc);
  for (int i = 0; i < 60; ++i) {
    Time::Advance(1.0 / 60);
    World::Get().UpdatePhase();
  }
  EXPECT_TRUE(Lent(e).empty());
}

// A real throw: nobody tells the engine about it, the flyer's own start and end do.
class FlightStreamingTest : public StreamingTest {
 protected:
  // A disc released two units above the ground beside the first tree of the hole, in the woods.
  Flyer* ThrowInTheWoods(HoleEngine& e) {
    const auto& trees = Terrain().TreeInstances();
    EXPECT_FALSE(trees.empty());
    if (trees.empty()) return nullptr;
    const vec3 tree = trees[trees.size() / 2].Position * Terrain().Size() + e.HoleTerrain->Position();
    SceneObject* o = Templates::Instantiate("Disc");
    auto data = std::make_shared<DiscData>();
    data->Speed = 7;
    data->Glide = 5;
    data->Turn = -1;
    data->Fade = 2;
    data->Weight = 172;
    data->Condition = 1;
    data->PlasticStabilityModifier = 1;
    data->PlasticDistanceModifier = 1;
    o->GetComponent<Disc>()->DiscData = data;
    const vec3 from(tree.x + 3, e.GetHeight(tree.x + 3, tree.z) + 2, tree.z);
    o->GetTransform().SetPositionAndRotation(from, Euler(-5, 45, 0));
    Throw* t = World::Get().CreateObject("Thrower")->AddComponent<Throw>();
    t->Disc = o->GetComponent<Disc>();
    t->ThrowPower = 20;
    t->Wind = Vec3::Zero;
    Flyer* flyer = o->GetComponent<Flyer>();
    flyer->CurrentThrow = t;
    flyer->Fly();
    return flyer;
  }

  static void Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Time::Advance(1.0 / 60);
      World::Get().UpdatePhase();
    }
  }
};

TEST_F(FlightStreamingTest, AFlightStreamsTreeCollidersWithoutAnyFlagAndStopsWhenItEnds) {
  HoleEngine& e = Build(568503232, 4);  // pines: dense woods
  ASSERT_FALSE(e.Flying());
  Flyer* flyer = ThrowInTheWoods(e);
  ASSERT_NE(flyer, nullptr);
  ASSERT_TRUE(flyer->Flying);
  EXPECT_TRUE(e.Flying());
  EXPECT_EQ(e.DiscTransform(), &flyer->Object());

  Frames(1);  // the first update comes at once
  auto lent = Lent(e);
  EXPECT_FALSE(lent.empty()) << "the trees beside the release hold colliders";

  flyer->StopFlight();
  EXPECT_FALSE(e.Flying());
  lent = Lent(e);
  // Wherever the disc goes now, no collider moves until the next flight.
  for (vec3 p : {vec3(100, 0, 100), vec3(260, 0, 260), vec3(400, 0, 380)}) {
    flyer->GetTransform().SetPosition(vec3(p.x, e.GetHeight(p.x, p.z) + 2, p.z));
    Frames(30);
    EXPECT_EQ(Lent(e), lent) << p.x;
  }

  // The next flight follows its own disc again.
  Flyer* next = ThrowInTheWoods(e);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(e.DiscTransform(), &next->Object());
  EXPECT_TRUE(e.Flying());
}

TEST_F(FlightStreamingTest, ADiscDestroyedInFlightEndsTheStreamingAndAnOldDiscEndsNothing) {
  HoleEngine& e = Build(568503232, 4);
  Flyer* first = ThrowInTheWoods(e);
  ASSERT_NE(first, nullptr);
  Flyer* second = ThrowInTheWoods(e);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(e.DiscTransform(), &second->Object());
  // The older disc's end is not the followed flight's end.
  first->StopFlight();
  EXPECT_TRUE(e.Flying());
  World::Get().Destroy(&second->Object());
  World::Get().EndFrame();
  EXPECT_FALSE(e.Flying());
}

TEST_F(StreamingTest, TheNextHoleTakesOverThePoolsWithEveryColliderBackAtTheOrigin) {
  HoleEngine& e = Build(568503232, 4);
  std::vector<SceneObject*> first;
  for (auto* child : e.ColliderPoolObject(0)->GetTransform().Children()) first.push_back(&child->Object());
  ASSERT_FALSE(first.empty());
  const vec3 madeScale = first[0]->GetTransform().LocalScale();
  SceneObject* disc = World::Get().CreateObject("Disc");
  disc->GetTransform().SetPosition(vec3(e.whiteTee.PositionX, 0, e.whiteTee.PositionZ));
  e.FollowFlight(*disc);
  for (int i = 0; i < 200 && Lent(e).empty(); ++i) {
    disc->GetTransform().SetPosition(disc->GetTransform().Position() + vec3(1, 0, 1));
    e.UpdateGrids();
  }
  ASSERT_FALSE(Lent(e).empty()) << "the throw lent no collider";
  e.EndFlight(disc);

  HoleEngine& next = Build(568503232, 4);
  ASSERT_EQ(&next, &e);
  const int pools[3] = {e.Tree0ColliderPoolCount, e.Tree1ColliderPoolCount, e.Tree2ColliderPoolCount};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(e.ColliderPool(k).Count(), pools[k]);
    EXPECT_TRUE(e.TreeObjectIndex(k).empty());
  }
  std::vector<SceneObject*> second;
  for (auto* child : e.ColliderPoolObject(0)->GetTransform().Children()) {
    second.push_back(&child->Object());
    EXPECT_EQ(child->Position(), Vec3::Zero);
    EXPECT_EQ(child->LocalScale(), madeScale);
  }
  EXPECT_EQ(second, first);  // the same colliders, in the order they were made
  // And the pool hands them out in that order.
  for (SceneObject* made : first) EXPECT_EQ(e.ColliderPool(0).Get().Get(), made);
}

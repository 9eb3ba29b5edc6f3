/*
 * Throws discs over small physics scenes and checks how a flight starts, answers hits, comes to
 * rest and ends. Some tests step frames with FlyOut until Flying drops; others hand a RaycastHit
 * straight to DoCollisionEvent, so that they can set the velocity first and compare the result
 * with exact numbers. A disc needs its DiscData and its CurrentThrow before Fly, and Fly must have
 * run before a test can touch flight. Requested sounds are counted by a listener, and the wall
 * clock is a fake that moves only when read.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/FlightFixtures.h"
#include "flight/Disc.h"
#include "flight/FlightSounds.h"
#include "flight/Flyer.h"
#include "platform/FrameLoop.h"
#include "platform/Time.h"
#include "scene/FlightTemplates.h"

namespace kestrin {
namespace {

// Sets up the world, the sound counter and the clock for one test. The listener captures this
// fixture and the fake clock points at its ticks, so TearDown has to take both back before the
// fixture is gone.
class FlyerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    RegisterFlightTemplates();
    token = FlightSounds::Requested().Add([this](FlightSound s) { ++sounds[s]; });
    int64_t* t = &ticks;
    // Each reading moves the time on by 166667, so stamps rise from one reading to the next and do
    // not depend on the speed of the machine.
    WallClock::SetFake([t] { return *t += 166667; });
  }
  void TearDown() override {
    FlightSounds::Requested().Remove(token);
    WallClock::SetFake(nullptr);
    World::Get().Reset();
  }

  // A thrown disc from the template, at `position` facing `rotation`, not yet flying.
  Flyer* Disc(vec3 position, quat rotation, std::shared_ptr<DiscData> data = test::MakeDisc(9, 5, -1, 2)) {
    SceneObject* o = Templates::Instantiate("Disc");
    // Inside this fixture the plain name Disc means the method, so the component type needs its
    // namespace.
    o->GetComponent<kestrin::Disc>()->DiscData = std::move(data);
    o->GetTransform().SetPositionAndRotation(position, rotation);
    // Each call makes a new Throw and points thrower at it. A test that wants another scale or
    // pace must therefore set it after Disc and before Fly.
    thrower = World::Get().CreateObject("Thrower")->AddComponent<Throw>();
    thrower->Wind = Vec3::Zero;
    auto* flyer = o->GetComponent<Flyer>();
    flyer->CurrentThrow = thrower;
    return flyer;
  }

  // Frames of `dt` until the flight ends or `frames` pass.
  static int FlyOut(Flyer* flyer, double dt = 1.0 / 60, int frames = 3000) {
    // Flying is tested before each step, so a disc at rest gives 0. A result equal to `frames`
    // means the limit was reached.
    FrameLoop loop(World::Get());
    int i = 0;
    for (; i < frames && flyer->Flying; ++i) loop.Step(dt);
    return i;
  }

  // Gives hand-made hits a collider to point at; the tests that use it choose the response through
  // the tag.
  static SceneObject* Tagged(const std::string& tag, vec3 position) {
    SceneObject* o = World::Get().CreateObject(tag);
    o->Tag = tag;
    o->GetTransform().SetPosition(position);
    o->AddComponent<BoxCollider>(vec3(0.1f, 0.1f, 0.1f));
    return o;
  }

  // Reading a sound that was never requested inserts it with a count of 0, so the checks need no
  // lookup first.
  std::map<FlightSound, int> sounds;
  EventToken token = 0;
  int64_t ticks = 0;
  Throw* thrower = nullptr;
};

TEST_F(FlyerTest, CollisionResponsesByTag) {
  struct Case {
    const char* tag;
    vec3 velocity, normal;
    vec3 expected;  // velocity after the hit
    bool flying, inHole;
    int chains, basketHits;
    bool levelled;  // turned to fly level along the new path
  };
  // The speeds are 5 or 10 except in the last case. Outer chains keep 0.03 of the velocity: (3, 0,
  // 4) becomes (0.09, 0, 0.12). Metal reflects and keeps 0.2, so 10 forward becomes 2 back. Rock
  // and ground reflect (0, -6, 8) to (0, 6, 8) and keep 0.4, which is (0, 2.4, 3.2). The catcher
  // lets a disc at 10 pass unchanged and holds one at 5. The last case meets the ground at about
  // 1.4, too slow to skip on.
  const Case cases[] = {
      {"ChainsInner", {3, 0, 4}, {0, 0, -1}, {0, -0.025f, 0}, true, false, 0, 0, true},
      {"ChainsOuter", {3, 0, 4}, {0, 0, -1}, {0.09f, 0, 0.12f}, true, false, 1, 0, false},
      {"BasketCatcher", {0, -6, 8}, {0, 1, 0}, {0, -6, 8}, true, false, 0, 0, false},  // 10 is too fast
      {"BasketCatcher", {0, -3, 4}, {0, 1, 0}, {0, 0, 0}, false, true, 0, 0, false},
      {"Metal", {0, 0, 10}, {0, 0, -1}, {0, 0, -2}, true, false, 0, 1, true},
      {"Rock", {0, -6, 8}, {0, 1, 0}, {0, 2.4f, 3.2f}, true, false, 0, 0, true},
      {"Ground", {0, -6, 8}, {0, 1, 0}, {0, 2.4f, 3.2f}, true, false, 0, 0, true},
      {"Ground", {0, -1, 1}, {0, 1, 0}, {0, 0, 0}, false, false, 0, 0, false},
  };
  for (const Case& c : cases) {
    World::Get().Reset();
    sounds.clear();
    test::FlatGround(40);
    SceneObject* target = Tagged(c.tag, {0, 0.5f, 2});
    // The roll of 25 lets the checks below tell a levelled disc from one that kept its attitude.
    Flyer* flyer = Disc({0, 1, 0}, Euler(0, 0, 25));
    flyer->Fly();
    ASSERT_TRUE(flyer->Flying);
    ASSERT_NE(flyer->flight, nullptr);
    // Set after Fly, because the flight object does not exist before it and starts with the
    // velocity of the throw.
    flyer->flight->Velocity = c.velocity;
    // A strong wind to begin with, so that the check after a chain hit can see it cut to 0.01 on
    // each axis.
    flyer->flight->Wind = vec3(3, 0, 3);
    const vec3 before = flyer->GetTransform().Position();
    const quat turned = flyer->GetTransform().Rotation();

    RaycastHit hit;
    hit.HitCollider = target->GetComponent<Collider>();
    hit.Normal = c.normal;
    hit.Point = {0, 0.5f, 2};
    flyer->DoCollisionEvent(hit);

    SCOPED_TRACE(std::string(c.tag) + (c.flying ? " flying" : " stopped"));
    EXPECT_TRUE(flyer->HasHit);
    EXPECT_FALSE(flyer->Colliding);
    EXPECT_EQ(flyer->Flying, c.flying);
    EXPECT_EQ(flyer->IsInTheHole, c.inHole);
    EXPECT_EQ(sounds[FlightSound::Chains], c.chains);
    EXPECT_EQ(sounds[FlightSound::BasketHit], c.basketHits);
    const Transform& pose = flyer->GetTransform();
    if (c.flying) {
      ASSERT_NE(flyer->flight, nullptr) << "the hit ended the flight";
      EXPECT_NEAR(Distance(flyer->flight->Velocity, c.expected), 0.0f, 1e-5f);
      // True for a tag that begins with "Chains", which covers the inner and the outer ones.
      if (std::string(c.tag).rfind("Chains", 0) == 0) {
        EXPECT_EQ(flyer->flight->Wind, vec3(0.01f, 0.01f, 0.01f));
      }
      if (c.levelled) {
        EXPECT_NEAR(glm::dot(pose.Forward(), Normalize(c.expected)), 1.0f, 1e-5f);
        // The pose prepared for the next step must be turned as well, or the following frame would
        // undo the levelling.
        EXPECT_NEAR(flyer->flight->NextTransform()->Forward().y, Normalize(c.expected).y, 1e-5f);
        // Leaves out the inner chains, whose disc drops straight down. The right axis of a disc
        // facing down is horizontal whatever its roll, so the check would prove nothing there.
        if (std::abs(Normalize(c.expected).y) < 0.99f) {
          EXPECT_NEAR(pose.Right().y, 0.0f, 1e-5f) << "no bank";
        }
      } else {
        // A quaternion and its negative are the same rotation, hence the absolute value of the dot
        // product.
        EXPECT_NEAR(std::abs(glm::dot(pose.Rotation(), turned)), 1.0f, 1e-6f) << "attitude kept";
      }
    } else {
      EXPECT_EQ(flyer->flight, nullptr);
      EXPECT_NEAR(glm::dot(pose.Up(), c.normal), 1.0f, 1e-5f) << "lies along the surface";
    }
    // Applies to both ground cases, the skip that flies on and the hit that stops.
    if (std::string(c.tag) == "Ground") {
      // Put on the ground below the pose before the step, raised by 0.1.
      EXPECT_NEAR(pose.Position().y, 0.1f, 1e-4f);
    }
    if (c.inHole) {
      EXPECT_NEAR(pose.Position().y, before.y - 0.2f, 1e-5f);
    }
  }
}

TEST_F(FlyerTest, ChainSoundPlaysOncePerFlight) {
  SceneObject* chains = Tagged("ChainsOuter", {0, 1, 2});
  test::FlatGround(40);
  Flyer* flyer = Disc({0, 1, 0}, QuatIdentity);
  flyer->Fly();
  RaycastHit hit;
  hit.HitCollider = chains->GetComponent<Collider>();
  hit.Normal = {0, 0, -1};
  for (int i = 0; i < 3; ++i) flyer->DoCollisionEvent(hit);
  EXPECT_EQ(sounds[FlightSound::Chains], 1);
  ASSERT_NE(flyer->flight, nullptr) << "the chains ended the flight";
  // The sound plays once, but each of the three hits still slows the disc: 55 * 0.03 * 0.03 * 0.03
  // is about 0.0015. Had only two hits counted, 0.0495 would be left, outside the tolerance of
  // 0.01.
  EXPECT_NEAR(Magnitude(flyer->flight->Velocity), Magnitude(vec3(0, 0, 55)) * 0.03f * 0.03f * 0.03f, 0.01f);
  flyer->StopFlight();
  flyer->Fly();
  flyer->DoCollisionEvent(hit);
  EXPECT_EQ(sounds[FlightSound::Chains], 2) << "a new flight rings again";
}

TEST_F(FlyerTest, AFlightRaisesItsStartOnceAndItsEndOnce) {
  std::vector<std::string> heard;
  // The events are shared by all flyers and the listeners write to a local vector, so both are
  // removed at the end of the test.
  const EventToken a = Flyer::OnFlightStarted().Add([&](Flyer& f) { heard.push_back("start " + f.Object().Name); });
  const EventToken b = Flyer::OnFlightEnded().Add([&](Flyer& f) { heard.push_back("end " + f.Object().Name); });
  struct Case {
    const char* name;
    // A plain function pointer is enough, because the lambdas below capture nothing and FlyOut is
    // static.
    void (*end)(Flyer&);
  };
  const Case cases[] = {
      {"stopped", [](Flyer& f) { f.StopFlight(); }},
      {"stopped twice", [](Flyer& f) { f.StopFlight(), f.StopFlight(); }},
      {"landed", [](Flyer& f) { FlyOut(&f); }},
      {"destroyed", [](Flyer& f) { World::Get().Destroy(&f.Object()), World::Get().EndFrame(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World::Get().Reset();
    // Cleared after the reset, so that anything the reset itself raises is not counted for this
    // case.
    heard.clear();
    test::FlatGround(400);
    Flyer* flyer = Disc({0, 1, 0}, Euler(-5, 0, 0));
    flyer->Object().Name = c.name;
    flyer->Fly();
    // The start is raised inside Fly, before any frame has run.
    ASSERT_EQ(heard, std::vector<std::string>{std::string("start ") + c.name});
    c.end(*flyer);
    // Comparing the whole list also catches a second end, as from the doubled StopFlight, and a
    // wrong order.
    EXPECT_EQ(heard, (std::vector<std::string>{std::string("start ") + c.name, std::string("end ") + c.name}));
  }
  // A throw that cannot start raises nothing; a disc destroyed at rest ends nothing.
  World::Get().Reset();
  heard.clear();
  Flyer* idle = Disc({0, 1, 0}, QuatIdentity);
  idle->CurrentThrow = Handle<Throw>();
  idle->Fly();
  World::Get().Destroy(&idle->Object());
  World::Get().EndFrame();
  EXPECT_TRUE(heard.empty());
  Flyer::OnFlightStarted().Remove(a);
  Flyer::OnFlightEnded().Remove(b);
}

TEST_F(FlyerTest, HitWhileNotFlyingOnlyMarksTheHit) {
  SceneObject* rock = Tagged("Rock", {0, 1, 2});
  Flyer* flyer = Disc({0, 1, 0}, QuatIdentity);
  RaycastHit hit;
  hit.HitCollider = rock->GetComponent<Collider>();
  flyer->DoCollisionEvent(hit);
  EXPECT_TRUE(flyer->HasHit);
  EXPECT_FALSE(flyer->Flying);
  EXPECT_FALSE(flyer->Colliding);
}

TEST_F(FlyerTest, TreePartsDecideByTheSubMeshOfTheHitTriangle) {
  test::FlatGround(60);
  SceneObject* broadleaf = Templates::Instantiate("Tree0Collider");  // "Tree": trunk 0, crown 1
  broadleaf->GetTransform().SetPosition({0, 0, 10});
  SceneObject* conifer = Templates::Instantiate("Tree1Collider");  // "OppositeTree": crown 0, trunk 1
  conifer->GetTransform().SetPosition({30, 0, 10});
  // The trees have just been moved, and the raycasts below have to meet them at their new places.
  Physics::SyncTransforms();

  struct Case {
    const char* name;
    vec3 origin;
    int forceTriangle;  // >= -1 replaces the hit's triangle; -2 keeps it
    bool foliage, trunk;
  };
  // At height 1 or 0.8 the ray passes under the crown and meets the trunk; at height 6 and a
  // little to the side it meets the crown. The last two cases take the same hits but swap in a
  // triangle index that belongs to no sub-mesh, so the disc must be treated as having met neither
  // part.
  const Case cases[] = {
      {"trunk below the crown", {0, 1, 0}, -2, false, true},
      {"crown", {1.5f, 6, 0}, -2, true, false},
      {"opposite trunk", {30, 0.8f, 0}, -2, false, true},
      {"opposite crown", {31, 6, 0}, -2, true, false},
      {"no triangle", {0, 1, 0}, -1, false, false},
      {"triangle out of range", {1.5f, 6, 0}, 100000, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sounds.clear();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(c.origin, Vec3::Forward, hit));
    if (c.forceTriangle >= -1) hit.TriangleIndex = c.forceTriangle;
    Flyer* flyer = Disc(c.origin - vec3(0, 0, 0.5f), QuatIdentity);
    flyer->Fly();
    ASSERT_NE(flyer->flight, nullptr);
    const vec3 v(0, -3, 12);
    flyer->flight->Velocity = v;
    const quat attitude = flyer->GetTransform().Rotation();
    flyer->DoCollisionEvent(hit);
    ASSERT_TRUE(flyer->Flying);
    ASSERT_NE(flyer->flight, nullptr) << "the tree ended the flight";
    EXPECT_EQ(sounds[FlightSound::Leaves], c.foliage ? 1 : 0);
    EXPECT_EQ(sounds[FlightSound::Thud], c.trunk ? 1 : 0);
    const vec3 after = flyer->flight->Velocity;
    if (c.foliage) {
      // Leaves only slow the disc: (0, -3, 12) becomes (0, -2.85, 11.4), with direction and
      // attitude kept.
      EXPECT_NEAR(Distance(after, v * 0.95f), 0.0f, 1e-5f);
      EXPECT_NEAR(std::abs(glm::dot(flyer->GetTransform().Rotation(), attitude)), 1.0f, 1e-6f);
    } else {
      // A trunk returns 0.3 of the speed. A tree hit with no known part gets 0.4, the same as
      // rock. The speed here is about 12.37, so about 3.71 or 4.95 remains.
      const float factor = c.trunk ? 0.3f : 0.4f;
      const vec3 reflected = Normalize(Reflect(Normalize(v), hit.Normal)) * factor * Magnitude(v);
      EXPECT_NEAR(Distance(after, reflected), 0.0f, 1e-4f);
      if (c.trunk) {
        EXPECT_LT(after.z, 0.0f) << "thrown back off the trunk";
      }
    }
    // The trees serve all the cases, so only the disc is removed.
    World::Get().Destroy(&flyer->Object());
  }
}

TEST_F(FlyerTest, GroundSettlesTheDiscLyingOnIt) {
  test::FlatGround(200, 0.0f, 65);
  // Nose down into the ground: it skips, loses speed and comes to rest on it.
  Flyer* flyer = Disc({0, 2, -60}, Euler(30, 0, 0));
  thrower->ThrowScale = ThrowScale::Approach;
  thrower->ThrowPace = ThrowPace::Control;
  flyer->Fly();
  FlyOut(flyer);
  ASSERT_FALSE(flyer->Flying);
  EXPECT_TRUE(flyer->HasHit);
  EXPECT_FALSE(flyer->IsInTheHole);
  const Transform& pose = flyer->GetTransform();
  EXPECT_NEAR(pose.Position().y, 0.1f, 0.06f);
  EXPECT_GT(pose.Position().z, -60.0f);
  EXPECT_NEAR(glm::dot(pose.Up(), Vec3::Up), 1.0f, 1e-4f);
  EXPECT_NEAR(flyer->GroundPosition.y, 0.0f, 1e-4f);
  // The replay begins at tick 0 and its last sample is the final resting pose, so a replay ends
  // exactly where the disc lies. Stamps may repeat but not run backwards. The size is asserted
  // first because front and back need samples to read.
  ASSERT_GE(flyer->ReplayEvents.size(), 3u);
  EXPECT_EQ(flyer->ReplayEvents.front().Ticks, 0);
  EXPECT_EQ(flyer->ReplayEvents.back().DiscPosition, pose.Position());
  for (size_t i = 1; i < flyer->ReplayEvents.size(); ++i)
    EXPECT_GE(flyer->ReplayEvents[i].Ticks, flyer->ReplayEvents[i - 1].Ticks);
}

TEST_F(FlyerTest, PathIsTheSameAtEveryFrameRate) {
  // Flies one fixed throw in a fresh world with frames of `dt` and returns the disc positions the
  // replay recorded.
  auto path = [this](double dt) {
    World::Get().Reset();
    RegisterFlightTemplates();
    test::FlatGround(400, 0.0f, 65);
    Flyer* flyer = Disc({0, 1.5f, -150}, Euler(-4, 0, 10), test::MakeDisc(11, 5, -1, 2));
    flyer->Fly();
    FlyOut(flyer, dt);
    std::vector<vec3> points;
    for (auto& e : flyer->ReplayEvents) points.push_back(e.DiscPosition);
    return points;
  };
  const auto reference = path(1.0 / 60);
  // Guards against flights that end at once, whose short paths would match without showing
  // anything.
  ASSERT_GT(reference.size(), 50u);
  // The last value repeats the reference rate, which also shows that the runs in between leave
  // nothing behind that changes the path.
  for (double dt : {1.0 / 30, 1.0 / 144, 1.0 / 60}) {
    const auto other = path(dt);
    ASSERT_EQ(other.size(), reference.size()) << dt;
    // Compared exactly, without a tolerance: the frame length must not enter the calculation at
    // all.
    for (size_t i = 0; i < other.size(); ++i) ASSERT_EQ(other[i], reference[i]) << "dt " << dt << " sample " << i;
  }
}

TEST_F(FlyerTest, DiscLeavingTheTerrainStopsOverItsLastGround) {
  test::FlatGround(20);  // x and z from -10 to 10
  // Released high and with the nose up, so that the disc reaches the edge while still in the air.
  Flyer* flyer = Disc({0, 6, 0}, Euler(-10, 0, 0));
  flyer->Fly();
  FlyOut(flyer);
  ASSERT_FALSE(flyer->Flying);
  const vec3 p = flyer->GetTransform().Position();
  EXPECT_LE(std::abs(p.x), 10.0f);
  EXPECT_LE(p.z, 10.0f);
  EXPECT_GT(p.y, 0.5f) << "stopped in the air at the edge, not on the ground";
  RaycastHit below;
  // The disc is held at a place that still has ground below it, not at the first one beyond the
  // edge.
  EXPECT_TRUE(Physics::Raycast(p, Vec3::Down, below));
}

TEST_F(FlyerTest, DiscThatNoLongerMovesStopsAfterAHundredProbes) {
  test::FlatGround(40);
  Flyer* flyer = Disc({0, 1, 0}, QuatIdentity);
  flyer->Fly();
  ASSERT_NE(flyer->flight, nullptr);
  flyer->flight->Velocity = Vec3::Zero;  // every step is a no-op now
  // Fly has already prepared this pose with the real velocity. Later steps add nothing to it, so
  // it is where the disc must stay.
  const vec3 held = flyer->flight->NextTransform()->Position();
  // The first frame shows the release step; from the third on the disc has not moved, and the
  // flight stops once the count exceeds 100.
  EXPECT_EQ(FlyOut(flyer), 103);
  EXPECT_FALSE(flyer->HasHit) << "rays along a move of no length are not cast";
  EXPECT_EQ(flyer->GetTransform().Position(), held);
}

TEST_F(FlyerTest, OneStepPerFrameHoweverLongTheFrame) {
  auto after = [this](double dt) {
    World::Get().Reset();
    RegisterFlightTemplates();
    test::FlatGround(400);
    Flyer* flyer = Disc({0, 1.5f, 0}, QuatIdentity);
    flyer->Fly();
    FrameLoop loop(World::Get());
    loop.Step(dt);
    loop.Step(dt);
    return flyer->GetTransform().Position();
  };
  // The frame lengths tried run from 1/240 to 0.5, a ratio of 120, and two frames must still give
  // exactly the same position.
  const vec3 reference = after(1.0 / 60);
  EXPECT_EQ(after(0.5), reference);
  EXPECT_EQ(after(1.0 / 240), reference);
  // Without this, a disc that never moved would pass the comparisons above.
  EXPECT_GT(reference.z, 0.5f);
}

TEST_F(FlyerTest, FlyWithoutThrowOrDiscRecordStartsNothing) {
  Flyer* flyer = Disc({0, 1, 0}, QuatIdentity, nullptr);
  flyer->Fly();
  EXPECT_FALSE(flyer->Flying);
  EXPECT_EQ(flyer->flight, nullptr);
  // Now the record is there and the throw is missing, so each of the two is shown to be needed by
  // itself.
  flyer->GetComponent<kestrin::Disc>()->DiscData = test::MakeDisc(5, 5, 0, 1);
  flyer->CurrentThrow.Reset();
  flyer->Fly();
  EXPECT_FALSE(flyer->Flying);
}

TEST_F(FlyerTest, DestroyingTheDiscDisposesItsFlight) {
  test::FlatGround(40);
  Flyer* flyer = Disc({0, 1, 0}, QuatIdentity);
  flyer->Fly();
  ASSERT_NE(World::Get().Find("NextFlight"), nullptr);
  World::Get().Destroy(&flyer->Object());
  // No frame is ended after Destroy, so the flight's helper objects must be out of reach at once
  // and not only at the end of the frame.
  EXPECT_EQ(World::Get().Find("NextFlight"), nullptr);
  EXPECT_EQ(World::Get().Find("LastFlight"), nullptr);
}

TEST_F(FlyerTest, FacingStraightDownNeedsAnotherUpHint) {
  const quat current = Euler(0, 40, 0);
  for (vec3 d : {Vec3::Down, Vec3::Up}) {
    // A rotation towards a direction needs an up hint that is not parallel to it. With a parallel
    // one the cross product is zero, and normalising that gives NaN, which the isfinite check
    // would catch.
    quat q = Flyer::FaceAlong(d, current);
    EXPECT_NEAR(glm::dot(q * Vec3::Forward, d), 1.0f, 1e-5f);
    EXPECT_TRUE(std::isfinite(q.w) && std::isfinite(q.x));
  }
  // A zero direction names no heading, so the current rotation is kept.
  EXPECT_EQ(Flyer::FaceAlong(Vec3::Zero, current), current);
  // Already pointing down, the fallback hints still give a rotation.
  quat down = Flyer::FaceAlong(Vec3::Down, Flyer::FaceAlong(Vec3::Down, current));
  EXPECT_NEAR(glm::dot(down * Vec3::Forward, Vec3::Down), 1.0f, 1e-5f);
}

}  // namespace
}  // namespace kestrin

namespace kestrin {
namespace {

// Adds a basket at the origin to the fixture. Discs start on the negative z side, so with the
// default aim they fly along positive z towards it.
class BasketFlightTest : public FlyerTest {
 protected:
  // A basket on flat ground at the origin and a disc released `distance` in front of it.
  Flyer* Throw(float distance, float height, ThrowScale scale, ThrowPace pace, quat aim = QuatIdentity,
               float lateral = 0.0f) {
    test::FlatGround(100);
    basket = Templates::Instantiate("Basket");
    Physics::SyncTransforms();
    Flyer* flyer = Disc({lateral, height, -distance}, aim, test::MakeDisc(2, 3, 0, 1));
    // Disc has just made this thrower, and the scale and pace must be set before Fly starts the
    // throw.
    thrower->ThrowScale = scale;
    thrower->ThrowPace = pace;
    flyer->Fly();
    return flyer;
  }
  SceneObject* basket = nullptr;
};

TEST_F(BasketFlightTest, TemplatePartsCarryTheirTags) {
  SceneObject* b = Templates::Instantiate("Basket");
  std::map<std::string, int> tags;
  // Counts the colliders by tag, because the tag on the part that was hit decides how the disc
  // responds.
  for (Collider* c : b->GetComponentsInChildren<Collider>()) ++tags[c->Object().Tag];
  EXPECT_EQ(tags["ChainsOuter"], 1);
  EXPECT_EQ(tags["ChainsInner"], 1);
  EXPECT_EQ(tags["BasketCatcher"], 1);
  EXPECT_GE(tags["Metal"], 1);
  // The tray lies below the chains, the chains below the top band, the pole runs through.
  using S = BasketShape;
  EXPECT_LT(S::TrayTop, S::ChainsBottom);
  EXPECT_GT(S::TrayRadius, S::OuterChainsRadius);
  EXPECT_GT(S::OuterChainsRadius, S::InnerChainsRadius);
  EXPECT_GE(S::PoleTop, S::ChainsTop);
}

TEST_F(BasketFlightTest, PuttFromThreeUnitsDropsInThroughTheChains) {
  struct Case {
    const char* name;
    ThrowPace pace;
    float height, lateral;
  };
  const Case cases[] = {
      {"control putt at the chains", ThrowPace::Control, 1.15f, 0.0f},
      {"power putt at the chains", ThrowPace::Power, 1.05f, 0.0f},
      {"control putt a little left", ThrowPace::Control, 1.15f, -0.1f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    World::Get().Reset();
    sounds.clear();
    Flyer* flyer = Throw(3.0f, c.height, ThrowScale::Putt, c.pace, QuatIdentity, c.lateral);
    // Several responses work together here: the chains take away nearly all the speed, the disc
    // falls, and the catcher holds it because it is now slow enough.
    FlyOut(flyer);
    EXPECT_FALSE(flyer->Flying);
    EXPECT_TRUE(flyer->IsInTheHole);
    EXPECT_EQ(sounds[FlightSound::Chains], 1);
    const vec3 p = flyer->GetTransform().Position();
    // The basket stands at the origin, so the distance from its pole is the length of (x, z).
    EXPECT_LT(std::hypot(p.x, p.z), BasketShape::TrayRadius);
    EXPECT_LT(p.y, BasketShape::ChainsBottom);
  }
}

TEST_F(BasketFlightTest, FastDiscAtTheCatcherStaysOut) {
  // Released just below the top of the tray, so that the disc meets the catcher and not the
  // chains, at a speed the catcher does not hold.
  Flyer* flyer = Throw(8.0f, BasketShape::TrayTop - 0.05f, ThrowScale::Drive, ThrowPace::Power);
  FlyOut(flyer);
  EXPECT_FALSE(flyer->IsInTheHole);
  EXPECT_GT(flyer->GetTransform().Position().z, 1.0f) << "it went on past the basket";
}

TEST_F(FlyerTest, DiscPassesThroughFoliageAndBouncesOffATrunk) {
  test::FlatGround(200, 0.0f, 65);
  SceneObject* tree = Templates::Instantiate("Tree0Collider");
  tree->GetTransform().SetPosition({0, 0, 10});
  Physics::SyncTransforms();

  // High and to the side, so the path crosses the crown but misses the trunk. Each touch of leaves
  // costs only a twentieth of the speed, which lets the disc land well beyond the tree at z = 10.
  Flyer* leafy = Disc({1.8f, 6.5f, 0}, QuatIdentity);
  leafy->Fly();
  FlyOut(leafy);
  // The disc may meet the crown more than once on its way through, so only a lower bound is
  // checked.
  EXPECT_GE(sounds[FlightSound::Leaves], 1);
  EXPECT_EQ(sounds[FlightSound::Thud], 0);
  EXPECT_GT(leafy->GetTransform().Position().z, 20.0f) << "through the crown and on";

  sounds.clear();
  // Low enough to pass under the crown and straight at the trunk, which sends the disc back at 0.3
  // of its speed.
  Flyer* trunk = Disc({0, 1.2f, 0}, QuatIdentity);
  trunk->Fly();
  FlyOut(trunk);
  EXPECT_EQ(sounds[FlightSound::Thud], 1);
  EXPECT_LT(trunk->GetTransform().Position().z, 10.0f) << "thrown back in front of the tree";
}

}  // namespace
}  // namespace kestrin

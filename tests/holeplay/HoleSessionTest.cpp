/*
 * Checks hole play from the plain choice rules up to whole holes played by a bot. The first tests
 * call ThrowChoice directly and need no hole; the others open a generated hole from a seed and a
 * biome and run frames until the session reaches the state they wait for. Several let a real throw
 * start and then put the disc where they want it, so the lie is known while the session's own
 * steps to the results and the next setup still run. The round engine, player manager, hole engine
 * and world are shared singletons, so a test reads the outcome there as well as in the session.
 */
#include <cmath>
#include <nlohmann/json.hpp>
#include <cstdio>
#include <string>
#include <vector>

#include "flight/Throw.h"
#include "cameras/CameraPresetTable.h"
#include "cameras/CoreCamera.h"
#include "holeplay/HoleReplay.h"
#include "holeplay/HoleSessionFixture.h"
#include "holeplay/RoundEngine.h"
#include "holeplay/ScorecardControl.h"
#include "holeplay/ThrowBot.h"
#include "holeplay/ThrowChoice.h"
#include "input/SwipeInput.h"
#include "platform/Terrain.h"
#include "platform/TreeSolids.h"
#include "platform/input/Gestures.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiScript.h"
#include "platform/ui/UiText.h"
#include "formulas/Utility.h"
#include "progression/PlayerManager.h"
#include "scene/CoreCameraRig.h"

namespace kestrin::testing {
namespace {

// The rows stand on both sides of the limits 80, 200 and 260. A limit itself still belongs to the
// shorter type: 200 gives 1 and 201 gives 2.
TEST(ThrowChoiceTest, MoldTypeByDistanceToThePin) {
  struct Case {
    float distance;
    int type;
  };
  for (Case c : {Case{260, 2}, {261, 3}, {200, 1}, {201, 2}, {80, 0}, {81, 1}, {0, 0}})
    EXPECT_EQ(ThrowChoice::MoldTypeFor(c.distance), c.type) << c.distance;
}

TEST(ThrowChoiceTest, ScaleAndPaceFollowThePlayersPower) {
  struct Case {
    float distance;
    int power;
    ThrowScale scale;
    ThrowPace pace;
  };
  // The rows pin where Approach turns into Drive: after 175 at power 0, after 236 at power 10 and
  // after 297 at power 20, which is 61 more for ten points. Pace starts again at Control when the
  // scale changes, so 38 is a Putt at Power and 39 an Approach at Control. At 297 power 40 gives
  // the same answer as power 20.
  for (Case c : {Case{175, 0, ThrowScale::Approach, ThrowPace::Power},
                 {176, 0, ThrowScale::Drive, ThrowPace::Control},
                 {206, 0, ThrowScale::Drive, ThrowPace::Power},
                 {297, 20, ThrowScale::Approach, ThrowPace::Power},
                 {298, 20, ThrowScale::Drive, ThrowPace::Control},
                 {297, 40, ThrowScale::Approach, ThrowPace::Power},
                 {38, 0, ThrowScale::Putt, ThrowPace::Power},
                 {16, 0, ThrowScale::Putt, ThrowPace::Control},
                 {39, 0, ThrowScale::Approach, ThrowPace::Control},
                 {236, 10, ThrowScale::Approach, ThrowPace::Power},
                 {237, 10, ThrowScale::Drive, ThrowPace::Control}}) {
    const ScaleAndPace got = ThrowChoice::For(c.distance, c.power);
    EXPECT_EQ(got.Scale, c.scale) << c.distance << " at power " << c.power;
    EXPECT_EQ(got.Pace, c.pace) << c.distance << " at power " << c.power;
  }
}

// The limit is 3 at putting 0 and 6.3 at putting 10, and a distance equal to the limit is already
// outside it.
TEST(ThrowChoiceTest, TapInIsStrictlyWithinItsDistance) {
  struct Case {
    float distance;
    int putting;
    bool within;
  };
  for (Case c : {Case{2.99f, 0, true}, {3.0f, 0, false}, {6.29f, 10, true}, {6.3f, 10, false}})
    EXPECT_EQ(ThrowChoice::WithinTapIn(c.distance, c.putting), c.within) << c.distance << " putting " << c.putting;
}

TEST(ThrowChoiceTest, ADiscThatCannotFlyIsNeverPickedAndAnotherTypeStandsIn) {
  // Makes a disc that can fly. The cases then spoil one field at a time, so a refusal can come
  // from that field alone.
  auto disc = [](int id, int type, bool favourite = false) {
    DiscData d;
    d.DiscId = id;
    d.MoldName = "Mold";
    d.MoldTypeId = type;
    d.Speed = 5;
    d.Glide = 4;
    d.Turn = -1;
    d.Fade = 1;
    d.Weight = 172;
    d.Condition = 1;
    d.PlasticStabilityModifier = 1;
    d.PlasticDistanceModifier = 0.42f;
    d.PlasticWearModifier = 1;
    d.Favorite = favourite;
    return d;
  };
  DiscData weightless = disc(1, 3, true), nameless = disc(2, 3), nan = disc(3, 3), speedless = disc(4, 3);
  weightless.Weight = 0;  // a NULL or text weight reads as 0
  nameless.MoldName.clear();
  // A NaN fails every ordered comparison, so a check that merely asks whether the condition is too
  // low would let this disc through.
  nan.Condition = std::nanf("");
  speedless.Speed = 0;
  struct Case {
    const char* what;
    std::vector<DiscData> bag;
    int type;
    int picked;  // DiscId, -1 for none
  };
  const Case cases[] = {
      {"the favourite first", {disc(10, 3), disc(11, 3, true)}, 3, 11},
      {"an unflyable favourite is passed over", {weightless, disc(12, 3)}, 3, 12},
      {"no flyable driver: the fairway stands in", {weightless, nameless, nan, speedless, disc(13, 2), disc(14, 1)}, 3,
       13},
      {"the shorter type before the longer", {disc(15, 2), disc(16, 0)}, 1, 16},
      {"only a putter for a drive", {disc(17, 0)}, 3, 17},
      {"nothing can fly", {weightless, nameless}, 3, -1},
      {"an empty bag", {}, 0, -1},
  };
  for (const Case& c : cases) {
    // Pick answers null when no disc in the bag can fly, also for an empty bag, so the result is
    // tested before its id is read.
    const DiscData* got = ThrowChoice::Pick(c.bag, c.type);
    EXPECT_EQ(got ? got->DiscId : -1, c.picked) << c.what;
  }
}

using HoleSession = HoleSessionFixture;

TEST_F(HoleSession, AStoredLieOffTheHoleRestartsItFromTheTee) {
  // Four ways to be off the hole: finite but far too large, not a number, below zero, and past the
  // far edge. The second part of a stored lie is the world's z, so vec2(100, 600) means z 600.
  for (vec2 lie : {vec2(1e30f, 5), vec2(std::nanf(""), 10), vec2(-3, 40), vec2(100, 600)}) {
    SCOPED_TRACE(std::to_string(lie.x) + ", " + std::to_string(lie.y));
    ASSERT_TRUE(Open(53235600, 0, 2, lie));
    // Open was given 2 stored throws. They are dropped together with the lie, since the hole
    // starts again.
    EXPECT_EQ(session->HoleThrows(), 0);
    const vec3 at = session->Player->GetTransform().Position();
    const vec3 tee = session->CurrentTee->GetTransform().Position();
    EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.z));
    // Measured on the ground plane, with height left out, and with 5 units of room because the
    // player need not stand on the tee's exact point.
    EXPECT_LT(Magnitude(vec3(at.x - tee.x, 0, at.z - tee.z)), 5.0f);
    session->CloseHole();
  }
}

TEST_F(HoleSession, TheDiscChoiceUsesTheDisplayDistanceFromTheThrower) {
  ASSERT_TRUE(Open(53235600, 0));
  const vec3 basket = BasketPosition();
  struct Case {
    int display;
    int type;
  };
  for (Case c : {Case{260, 2}, {261, 3}, {80, 0}, {81, 1}}) {
    // Just past the whole display unit, so the floor lands on it.
    const float units = (static_cast<float>(c.display) + 0.2f) / 2.4f;
    // For 260 this is 260.2 / 2.4, about 108.4 units straight back along z. Turned into display
    // units again it is 260.2, which the session cuts to 260.
    session->Player->GetTransform().SetPosition(basket + vec3(0, 0, -units));
    session->SetupDisc();
    EXPECT_EQ(static_cast<int>(session->DistanceToPin), c.display);
    EXPECT_EQ(PlayerManager::Instance()->CurrentDisc.MoldTypeId, c.type) << c.display;
  }
}

TEST_F(HoleSession, AFlightCountsOneThrowWearsTheDiscAndStoresTheLie) {
  ASSERT_TRUE(Open(53235600, 0));
  // Noted before the throw, because the throw itself changes the condition and a later setup may
  // choose another disc.
  const int discId = PlayerManager::Instance()->CurrentDisc.DiscId;
  const float before = PlayerManager::Instance()->CurrentDisc.Condition;
  ThrowWithMeter();
  ASSERT_TRUE(Until([&] { return !InState(HoleSceneState::Flight); }));
  // The wait above ends on any state but Flight. A disc that went straight into the basket would
  // stop the test here.
  ASSERT_TRUE(InState(HoleSceneState::ThrowResults));
  EXPECT_EQ(session->HoleThrows(), 1);
  EXPECT_EQ(outcomes.throwsCounted, 1);
  EXPECT_EQ(RoundEngine::Instance()->CurrentRound.HoleThrows, 1);
  const vec3 rest = session->Disc->GetTransform().Position();
  EXPECT_FLOAT_EQ(RoundEngine::Instance()->CurrentRound.CurrentPosition.x, rest.x);
  // CurrentPosition is a flat point: its y holds the world's z, and the height is not kept.
  EXPECT_FLOAT_EQ(RoundEngine::Instance()->CurrentRound.CurrentPosition.y, rest.z);
  // Reads the discs through DataAccess and not from CurrentDisc, so the wear must have reached the
  // player's own list and not just the copy in hand.
  for (const DiscData& d : DataAccess::GetPlayerDiscs())
    if (d.DiscId == discId) {
      EXPECT_LT(d.Condition, before);
    }
  EXPECT_EQ(session->Screen.HoleThrowsText->Value, "1");

  session->NextThrow();
  EXPECT_TRUE(InState(HoleSceneState::PreThrow));
  const vec3 at = session->Player->GetTransform().Position();
  // The thrower may stand a step away from the disc, as happens close to the basket, so the match
  // is loose here.
  EXPECT_NEAR(at.x, rest.x, 1.6f);
  EXPECT_NEAR(at.z, rest.z, 1.6f);
  EXPECT_EQ(DiscCount(), 0) << "the thrown disc goes at the next setup";
}

TEST_F(HoleSession, ADiscAtRestInWaterCountsTwoShowsOBAndReturnsToTheLastDryPoint) {
  ASSERT_TRUE(Open(53235600, 3));
  HoleEngine* engine = HoleEngine::Instance();
  ASSERT_TRUE(engine->WaterEnabled);
  const float water = engine->CurrentBiome->WaterHeight;
  const vec3 wet = WetPoint();
  ASSERT_GE(wet.x, 0) << "the hole has water";
  ThrowWithMeter();
  Frames(3);
  // The three frames of flight give the session time to note a point over dry land. That point is
  // where the disc must come back to, so it is read before the disc is moved.
  const vec3 dry = session->LastGroundPosition;
  ASSERT_GT(engine->GetHeight(dry.x, dry.z), water);
  // The disc comes down in the water.
  session->DiscFlyer->StopFlight();
  // The flyer has been stopped, so it does not carry the disc on from its old path. The wet point
  // comes without a height, and the ground's height is added to it here.
  session->Disc->GetTransform().SetPosition(wet + vec3(0, engine->GetHeight(wet.x, wet.z), 0));
  ASSERT_TRUE(Until([&] { return InState(HoleSceneState::ThrowResults); }, 10));
  // One for the throw and one for the penalty, while throwsCounted and the stored round stay at 1.
  EXPECT_EQ(session->HoleThrows(), 2);
  EXPECT_EQ(outcomes.outOfBounds, 1);
  EXPECT_EQ(outcomes.throwsCounted, 1);
  EXPECT_TRUE(session->OB);
  EXPECT_TRUE(session->Screen.ResultText->Object().ActiveSelf());
  EXPECT_EQ(session->Screen.ResultText->Value, "OB");
  EXPECT_EQ(session->Screen.HoleThrowsText->Value, "2");
  EXPECT_EQ(RoundEngine::Instance()->CurrentRound.HoleThrows, 1) << "penalties are not stored throws";
  const vec3 moved = session->Disc->GetTransform().Position();
  EXPECT_NEAR(moved.x, dry.x, 1e-3f);
  EXPECT_NEAR(moved.z, dry.z, 1e-3f);

  session->NextThrow();
  EXPECT_FALSE(session->OB);
  const vec3 at = session->Player->GetTransform().Position();
  EXPECT_GT(engine->GetHeight(at.x, at.z), water) << "the next throw starts on dry ground";
}

TEST_F(HoleSession, AStoredHoleResumesAtItsLieWithItsThrows) {
  // Built once just to learn where the basket is. The same seed and biome give the same hole again
  // in Open, so a lie worked out from this basket fits the hole that is played.
  HoleEngine::Instance()->BuildHole(HoleRequest::Generated(53235600, 0));
  const vec3 basket = HoleEngine::Instance()->Baskets.front()->GetTransform().Position();
  const vec2 lie(basket.x - 20, basket.z - 15);
  ASSERT_TRUE(Open(53235600, 0, 2, lie));
  EXPECT_EQ(session->HoleThrows(), 2);
  EXPECT_EQ(session->Screen.HoleThrowsText->Value, "2");
  const vec3 at = session->Player->GetTransform().Position();
  // Exact to a thousandth, unlike after a throw: a stored lie is used as it is, with the height
  // taken from the terrain.
  EXPECT_NEAR(at.x, lie.x, 1e-3f);
  EXPECT_NEAR(at.z, lie.y, 1e-3f);
  EXPECT_NEAR(at.y, HoleEngine::Instance()->GetHeight(lie.x, lie.y), 1e-3f);
  EXPECT_EQ(DiscCount(), 0);
}

TEST_F(HoleSession, AHoleClosedInFlightLeavesNothingForTheNextHole) {
  ASSERT_TRUE(Open(53235600, 0));
  const int discId = PlayerManager::Instance()->CurrentDisc.DiscId;
  const float condition = PlayerManager::Instance()->CurrentDisc.Condition;
  ThrowWithMeter();
  Frames(5);
  ASSERT_TRUE(InState(HoleSceneState::Flight));
  session->CloseHole();
  EXPECT_FALSE(HoleEngine::Instance()->Flying());
  EXPECT_FALSE(session->Active);

  // The next hole opens with the state still Flight until its set-up reaches the tee.
  HoleEngine::Instance()->BuildHole(HoleRequest::Generated(469164192, 0));
  // Clears what the first hole left in the round, so a count above 0 further down can come only
  // from the second hole's opening.
  RoundEngine::Instance()->Reset();
  RoundEngine::Instance()->CurrentThrowMode = ThrowMode::QuickPlay;
  session->OpenHole();
  // Looks at each frame and not just at the last. A leftover Flight state with no disc in the air
  // could pass for a landing during the set-up, and a throw counted then might be reset before the
  // end.
  for (int i = 0; i < 40; ++i) {
    Frame();
    EXPECT_EQ(session->HoleThrows(), 0) << "frame " << i;
  }
  EXPECT_TRUE(InState(HoleSceneState::PreThrow));
  EXPECT_EQ(session->HoleThrows(), 0);
  EXPECT_EQ(outcomes.throwsCounted, 0);
  EXPECT_EQ(RoundEngine::Instance()->CurrentRound.HoleThrows, 0);
  EXPECT_EQ(DiscCount(), 0);
  // Wear belongs to a finished flight, so the disc from the broken-off throw must have the
  // condition it had at the tee.
  for (const DiscData& d : DataAccess::GetPlayerDiscs())
    if (d.DiscId == discId) {
      EXPECT_FLOAT_EQ(d.Condition, condition) << "no disc worn";
    }
}

TEST_F(HoleSession, QuitHoleIsOfferedOnlyBeforeTheThrowAndPlayHoleClearsAnOldDisc) {
  ASSERT_TRUE(Open(53235600, 0));
  ThrowWithMeter();
  EXPECT_FALSE(session->QuitHoleOffered());
  ASSERT_TRUE(Until([&] { return InState(HoleSceneState::ThrowResults); }));
  session->QuitHole();
  EXPECT_TRUE(InState(HoleSceneState::ThrowResults)) << "not offered after the throw";
  // The landed disc stays in the scene through the results; it is the next setup that removes it.
  EXPECT_EQ(DiscCount(), 1);

  // A disc still in the scene when the hole restarts goes with the restart.
  session->SwitchState(HoleSceneState::PreThrow);
  // The state was set directly and not through NextThrow, so the thrown disc is still in the scene
  // while quitting is offered again.
  ASSERT_TRUE(session->QuitHoleOffered());
  session->QuitHole();
  EXPECT_TRUE(InState(HoleSceneState::HolePreview));
  // Quitting removes the thrower. PlayHole has to make a new one, which the last check confirms.
  EXPECT_FALSE(session->Player);
  session->PlayHole();
  EXPECT_TRUE(InState(HoleSceneState::PreThrow));
  EXPECT_EQ(DiscCount(), 0);
  EXPECT_TRUE(session->Player);
}

TEST_F(HoleSession, ANegativeSwipePowerFliesWithFinitePoses) {
  ASSERT_TRUE(Open(53235600, 0));
  session->OpenThrowInput();
  session->SwitchThrowInputMethod();
  ASSERT_TRUE(session->SwipeInput->Enabled);
  // A short, slow stroke: 5 % of the reach with no last movement.
  const float reach = 0.75f * Ui::ScreenSize().y;
  // Only the height changes. On a screen 1080 high the reach is 810, so the stroke goes up by
  // 40.5.
  const vec2 from(400, 100), to(400, 100 + 0.05f * reach);
  Gestures::OnSwipeStart().Raise(SwipeEvent{from, {0, 0}, 1});
  Gestures::OnSwipeMove().Raise(SwipeEvent{to, to - from, 1});
  // This move ends where the one before it did, so the last movement is zero when the finger
  // lifts. With so short a stroke that brings Modifier below 0.
  Gestures::OnSwipeMove().Raise(SwipeEvent{to, {0, 0}, 1});
  Gestures::OnSwipeEnd().Raise(SwipeEvent{to, {0, 0}, 1});
  ASSERT_LT(session->SwipeInput->Modifier, 0);
  ASSERT_TRUE(Until([&] { return InState(HoleSceneState::Flight); }, 5));
  EXPECT_LT(session->Player->Throw->ThrowPower, 0);
  // The frame limit keeps a flight that does not end from holding up the run; the state check
  // after the loop then fails.
  while (InState(HoleSceneState::Flight) && Time::FrameCount() < 5000) {
    Frame();
    // The disc can be gone after a frame, and its position must not be read then.
    if (!session->Disc) break;
    const vec3 p = session->Disc->GetTransform().Position();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  }
  EXPECT_TRUE(InState(HoleSceneState::ThrowResults) || InState(HoleSceneState::HoleResults));
}

TEST_F(HoleSession, WithinTapInDistanceTheTapInEndsTheHoleWithOneThrow) {
  ASSERT_TRUE(Open(53235600, 0));
  EXPECT_FALSE(session->WithinTapInDistance()) << "never at the tee";
  ThrowWithMeter();
  ASSERT_TRUE(Until([&] { return InState(HoleSceneState::ThrowResults); }));
  // The disc came to rest 2.5 units short of the basket.
  session->Disc->GetTransform().SetPosition(BasketPosition() + vec3(0, 0, -2.5f));
  // The thrower is placed from the disc's position, so moving the disc beforehand sets the lie
  // that the tap-in distance is measured from.
  session->NextThrow();
  ASSERT_TRUE(session->WithinTapInDistance());
  EXPECT_TRUE(session->Screen.TapInButton->ActiveSelf());
  EXPECT_FALSE(session->Screen.TripleClickUI->ActiveSelf());
  const int before = session->HoleThrows();
  session->TapIn();
  EXPECT_TRUE(InState(HoleSceneState::HoleResults));
  // The tap-in counts as a throw of its own, although no disc flies and so there is no replay to
  // offer.
  EXPECT_EQ(session->HoleThrows(), before + 1);
  EXPECT_TRUE(session->TappedIn());
  EXPECT_FALSE(session->Screen.PlayReplayButton && session->Screen.PlayReplayButton->ActiveSelf());
  // The round's count is for a hole still in play, and it is back at 0 once the hole has ended.
  EXPECT_EQ(RoundEngine::Instance()->CurrentRound.HoleThrows, 0);
}

// One lie, one distance: the throw results and the next throw setup measure "to the pin" from
// where the next throw is made, also after a return from the water and a step back from a lie
// at the basket.
TEST_F(HoleSession, ToThePinReadsTheSameAtTheResultsAndAtTheNextSetup) {
  ASSERT_TRUE(Open(53235600, 3));
  HoleEngine* engine = HoleEngine::Instance();
  ASSERT_TRUE(engine->WaterEnabled);
  const vec3 wet = WetPoint();
  ASSERT_GE(wet.x, 0) << "the hole has water";
  const vec3 basket = BasketPosition();
  struct Case {
    const char* what;
    vec3 lie;  // y is taken from the ground
  } cases[] = {
      {"out on the fairway", basket + vec3(8, 0, 6)},
      {"in the water", wet},
      {"a hand's width from the pole", basket + vec3(0.3f, 0, 0.2f)},
  };
  // The cases follow one another on the same hole, so each throw starts from the lie the last case
  // left. In the water case the disc is brought back to its last dry point, and the distance shown
  // is from there and not from the wet point.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ThrowWithMeter();
    Frames(3);
    session->DiscFlyer->StopFlight();
    session->Disc->GetTransform().SetPosition(vec3(c.lie.x, engine->GetHeight(c.lie.x, c.lie.z), c.lie.z));
    ASSERT_TRUE(Until([&] { return InState(HoleSceneState::ThrowResults); }, 10));
    // Texts are compared and not numbers, since what the player reads must agree, rounding
    // included.
    const std::string results = session->Screen.ThrowResultsToPinText->Value;
    EXPECT_EQ(session->Screen.ToPinDistanceText->Value, results);
    session->NextThrow();
    ASSERT_TRUE(InState(HoleSceneState::PreThrow));
    EXPECT_EQ(session->Screen.ToPinDistanceText->Value, results);
  }
}

// At the results the camera hangs behind the basket looking towards the tee; a thrower who
// tapped in from the far side of the basket must not stand in it on the screen.
TEST_F(HoleSession, AtTheHoleResultsTheThrowerStandsBesideTheBasketInView) {
  ASSERT_TRUE(Open(53235600, 0));
  ThrowWithMeter();
  ASSERT_TRUE(Until([&] { return InState(HoleSceneState::ThrowResults); }));
  HoleEngine* engine = HoleEngine::Instance();
  const vec3 basket = BasketPosition();
  // Where the results camera will sit, from the basket view's own numbers.
  const vec3 basketFocus = session->CurrentBasket->Focus->GetTransform().Position();
  const vec3 teeFocus = session->CurrentTee->Focus->GetTransform().Position();
  const CameraView& view = CameraPresetTable::Get().View("BasketCameraPreset");
  // LookRotation turns the view's own axes so that z points from the basket to the tee. A negative
  // Distance therefore puts the camera on the side of the basket away from the tee, raised by
  // Height and shifted sideways by Offset.
  const vec3 camera = basketFocus + LookRotation(teeFocus - basketFocus) * vec3(view.Offset, view.Height, -view.Distance);
  // The lie just beyond the basket on the camera's line of sight, in tap-in reach.
  vec3 away = basket - camera;
  // Height is dropped before normalizing, so the 1.2 units below are measured along the ground and
  // do not shrink with the camera's slope.
  away.y = 0;
  // 1.2 units is inside tap-in reach but nearer than the 1.5 demanded below, so a thrower left
  // standing at this lie would not pass.
  const vec3 lie = basket + Normalize(away) * 1.2f;
  session->Disc->GetTransform().SetPosition(vec3(lie.x, engine->GetHeight(lie.x, lie.z), lie.z));
  session->NextThrow();
  ASSERT_TRUE(session->WithinTapInDistance());
  // Taken after NextThrow has placed the thrower and before the results move the figure aside.
  const vec3 tappedFrom = session->Player->GetTransform().Position();
  session->TapIn();
  ASSERT_TRUE(InState(HoleSceneState::HoleResults));
  Frames(300);  // the camera eases to the view
  // The session holds its camera by a more general type, and the rig's own Camera is needed to
  // read where the eye really is.
  auto* rig = dynamic_cast<CoreCameraRig*>(session->Camera);
  ASSERT_NE(rig, nullptr);
  const vec3 eye = rig->Camera->GetTransform().Position();
  const vec3 at = session->Player->GetTransform().Position();
  auto flat = [](vec3 v) { return vec2(v.x, v.z); };
  EXPECT_GE(glm::length(flat(at - basket)), 1.5f) << "clear of the basket";
  // Sideways from the line the camera looks along through the basket, by more than the
  // basket's and the figure's half widths.
  const vec2 sight = glm::normalize(flat(basket - eye)), off = flat(at - eye);
  // The cross product of the unit sight line and the offset is the distance to the side of that
  // line. With sight (0, 1) and offset (1.2, 5) it is 0 * 5 - 1 * 1.2, so 1.2 after the sign is
  // dropped, and that is enough.
  EXPECT_GE(std::abs(sight.x * off.y - sight.y * off.x), 1.0f);
  // Compared by distance from the eye: the thrower may stand up to 1 unit farther away than the
  // basket, but no more.
  EXPECT_LT(glm::length(flat(at - eye)), glm::length(flat(basket - eye)) + 1.0f) << "not behind the basket";
  // What was measured and recorded stays the lie tapped in from.
  EXPECT_EQ(session->ThrowerLie(), tappedFrom);
}

// Over every frame of bot holes in woods, the camera never sits inside a tree's crown, and
// every tree between the camera and what it watches is drawn faded.
TEST_F(HoleSession, TheCameraStaysOutOfCrownsAndTreesInItsWayFade) {
  struct Case {
    int seed, biome;
  } cases[] = {{4242, 0}, {4242, 6}, {53235600, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "seed " << c.seed << " biome " << c.biome);
    ASSERT_TRUE(Open(c.seed, c.biome));
    auto* rig = dynamic_cast<CoreCameraRig*>(session->Camera);
    ASSERT_NE(rig, nullptr);
    Terrain& terrain = *HoleEngine::Instance()->HoleTerrain;
    auto* bot = World::Get().CreateObject("Bot")->AddComponent<ThrowBot>();
    std::FILE* out = std::tmpfile();
    bot->Out = out;
    bot->HoleSeed = c.seed;
    // The bot must leave the program running when the hole is done, because the checks and the
    // next case still follow.
    bot->QuitWhenDone = false;
    int frames = 0, inCrown = 0, blocked = 0, opaqueInTheWay = 0;
    // The limit stops a bot that gets stuck, and the Completed check after the loop keeps such a
    // run from passing.
    for (; frames < 20000 && !bot->Done(); ++frames) {
      Frame();
      const vec3 eye = rig->Camera->GetTransform().Position();
      // Start and end are the same point, so this asks just for the trees around the eye itself.
      for (const TreeSolid& tree : TreeSolidsNear(terrain, eye, eye, 0))
        if (tree.CrownContains(eye)) ++inCrown;
      vec3 subject;
      // The camera may have nothing it watches in a frame. There is then no line to test, but the
      // crown check above has already been made.
      if (!rig->Camera->Subject(subject)) continue;
      for (const TreeSolid& tree : TreeSolidsNear(terrain, eye, subject, 0)) {
        // TreeSolidsNear gives candidates near the line; Blocks decides whether the tree really
        // stands in it.
        if (!tree.Blocks(eye, subject)) continue;
        ++blocked;
        // An opacity of 1 is a solid tree, and anything below it counts as faded.
        if (terrain.Data.TreeOpacity(tree.Index) >= 1.0f) ++opaqueInTheWay;
      }
    }
    std::fclose(out);
    ASSERT_TRUE(bot->Completed());
    EXPECT_EQ(inCrown, 0) << "frames " << frames;
    EXPECT_EQ(opaqueInTheWay, 0) << "of " << blocked << " trees in the way over " << frames << " frames";
    // Removed before the next case opens its hole, so two bots do not play it at once.
    World::Get().Destroy(&bot->Object());
  }
}

// The chase view of a drive keeps the ground in the lower part of the picture: following the
// disc's climb it looked into the sky, which on Swampland's flat holes under a grey sky was a
// flat grey frame.
TEST_F(HoleSession, TheChaseViewOfADriveKeepsTheGroundInView) {
  ASSERT_TRUE(Open(4242, 5));
  auto* rig = dynamic_cast<CoreCameraRig*>(session->Camera);
  ASSERT_NE(rig, nullptr);
  auto* eye = rig->Camera->GetComponent<Camera>();
  ASSERT_NE(eye, nullptr);
  const float halfView = eye->VerticalFieldOfView(16.0f / 9.0f) / 2;
  std::FILE* out = std::tmpfile();
  auto* bot = World::Get().CreateObject("Bot")->AddComponent<ThrowBot>();
  bot->Out = out;
  bot->HoleSeed = 4242;
  bot->QuitWhenDone = false;
  ASSERT_TRUE(Until([&] { return InState(HoleSceneState::Flight); }, 3000));  // the bot's drive
  int chased = 0;
  // Starts at straight down, the lowest pitch there is, so the first chased frame replaces it.
  float steepest = -90;
  for (int frame = 0; frame < 2000 && InState(HoleSceneState::Flight); ++frame) {
    Frame();
    // The flight can switch to other views, and those are not held to this limit.
    if (session->CurrentFlightCameraView != FlightCameraView::Flight) continue;
    ++chased;
    const vec3 forward = rig->Camera->GetTransform().Forward();
    // The height part of a unit vector is the sine of its pitch. Rounding can push it just past 1,
    // where asin gives NaN, hence the clamp.
    steepest = std::max(steepest, glm::degrees(std::asin(std::clamp(forward.y, -1.0f, 1.0f))));
  }
  std::fclose(out);
  // Without enough chased frames the limit below would hold for no reason. As an example of that
  // limit, a half view of 30 degrees allows a pitch of 20: the horizon is then 20 degrees below
  // the middle and 10, a sixth of the 60, above the bottom edge.
  ASSERT_GT(chased, 30);
  // The horizon stays at least a sixth of the view above the bottom edge.
  EXPECT_LE(steepest, halfView - 2 * halfView / 6) << "over " << chased << " frames";
}

// A grant that crosses several levels says so once for each, in order, as the widget dump reads
// the banner frame by frame, and the banner goes once the last has shown.
TEST_F(HoleSession, ALevelUpBannerShowsOncePerLevelCrossed) {
  ASSERT_TRUE(Open(53235600, 0));
  PlayerManager* players = PlayerManager::Instance();
  const int64_t xp = players->CurrentPlayer.XP;
  // The grant below is counted from this XP. If the player had 50 and the third level up began at
  // 400, it would be 351 and end at 401, just past the threshold.
  const int from = Utility::XPToLevel(xp);
  // Into the level three above the player's.
  players->GainXP(static_cast<int>(Utility::LevelToXP(from + 3) - xp + 1));
  std::vector<std::string> shown;  // each banner text, once per showing
  bool visibleBefore = false;
  std::string lastText;
  int hiddenFor = 0;
  for (int frame = 0; frame < 1200 && hiddenFor < 60; ++frame) {
    Frame();
    const nlohmann::json dump = nlohmann::json::parse(UiScript::DumpTree());
    bool visible = false;
    std::string text;
    for (const auto& w : dump) {
      const std::string path = w["path"];
      if (path.ends_with("/LevelUpPanel")) visible = w["visible"];
      if (path.ends_with("/LevelUpPanel/LevelUpText")) text = w["text"];
    }
    // A showing begins when the banner appears or when its text changes while it is up. Levels
    // that follow without a gap are thus counted apart, and a banner that stays for many frames is
    // counted once.
    if (visible && (!visibleBefore || text != lastText)) shown.push_back(text);
    visibleBefore = visible;
    lastText = text;
    // Counts hidden frames in a row, and not before three showings, so a gap between two banners
    // does not end the loop. The 60 quiet frames leave time for an unwanted fourth banner to show
    // up.
    hiddenFor = !visible && shown.size() >= 3 ? hiddenFor + 1 : 0;
  }
  EXPECT_FALSE(visibleBefore) << "the banner goes after the last level";
  std::vector<std::string> expected;
  for (int level = from + 1; level <= from + 3; ++level) expected.push_back("Level up! Level " + std::to_string(level));
  EXPECT_EQ(shown, expected);
}

TEST_F(HoleSession, TheBotPlaysAWholeHoleThroughThePlayersInputs) {
  ASSERT_TRUE(Open(53235600, 0));
  std::FILE* out = std::tmpfile();
  ASSERT_NE(out, nullptr);
  auto* bot = World::Get().CreateObject("Bot")->AddComponent<ThrowBot>();
  bot->Out = out;
  bot->HoleSeed = 53235600;
  bot->QuitWhenDone = false;
  ASSERT_TRUE(Until([&] { return bot->Done(); }, 20000));
  EXPECT_TRUE(bot->Completed());
  EXPECT_TRUE(InState(HoleSceneState::HoleResults));
  // The bot has left the file position at the end, so reading has to start over from the front.
  std::rewind(out);
  std::vector<std::string> lines;
  char buffer[1024];
  while (std::fgets(buffer, sizeof buffer, out)) lines.emplace_back(buffer);
  std::fclose(out);
  // The bot writes a line for each of its throws and one closing line for the hole.
  ASSERT_EQ(static_cast<int>(lines.size()), bot->Throws() + 1);
  EXPECT_NE(lines.back().find("\"completed\": true"), std::string::npos);
  EXPECT_NE(lines.back().find("\"throws\": " + std::to_string(session->HoleThrows())), std::string::npos);
  // The line before the closing one is the last throw, which ends the hole either in the basket or
  // by a tap-in.
  EXPECT_TRUE(lines[lines.size() - 2].find("\"basket\"") != std::string::npos ||
              lines[lines.size() - 2].find("\"tap-in\"") != std::string::npos);
}

}  // namespace
}  // namespace kestrin::testing

namespace kestrin::testing {
namespace {

// Counts by name in the world's object list and not through the session, so a copy the session has
// lost hold of would still be found.
int ReplayCopies() {
  int n = 0;
  for (SceneObject* o : World::Get().Objects(false))
    if (o->Name == "ReplayDisc") ++n;
  return n;
}

TEST_F(HoleSession, AReplayRetracesTheThrowAndGoesWithTheHole) {
  ASSERT_TRUE(Open(53235600, 0));
  session->OpenReplayPanel();
  EXPECT_EQ(ReplayCopies(), 0) << "no thrown disc yet: nothing to replay";
  ThrowWithMeter();
  // A throw that goes straight into the basket can be replayed as well, so both results states
  // will do.
  ASSERT_TRUE(Until([&] { return InState(HoleSceneState::ThrowResults) || InState(HoleSceneState::HoleResults); }));
  session->OpenReplayPanel();
  session->OpenReplayPanel();
  EXPECT_EQ(ReplayCopies(), 1) << "a second opening keeps the one copy";
  session->StartReplay();
  Frames(30);
  ASSERT_NE(session->Replay, nullptr);
  EXPECT_TRUE(session->Replay->IsPlaying());

  // Closing the hole mid-replay takes the copy away with the thrown disc.
  session->CloseHole();
  // Gives the world two frames to let go of the copy before it is counted.
  Frames(2);
  EXPECT_EQ(ReplayCopies(), 0);
  // The replay object itself stays with the session after the hole; it is just no longer open.
  EXPECT_FALSE(session->Replay->IsOpen());
}

TEST_F(HoleSession, TheScorecardShowsTheRoundWithTheHoleInPlay) {
  ASSERT_TRUE(Open(53235600, 0));
  RoundEngine* rounds = RoundEngine::Instance();
  rounds->HoleResults = {HoleResult{0, -1, 1, 4}};
  // Hole numbers start at 1 and the card's list at 0, so hole 2 is entry 1. It has no result yet
  // and shows a dash, while the finished first hole shows its 4 throws.
  rounds->CurrentRound.CurrentHoleNumber = 2;
  session->ShowScorecard();
  ScorecardControl* card = session->Screen.OverlayScorecard.Get();
  ASSERT_NE(card, nullptr);
  EXPECT_TRUE(card->Object().ActiveInHierarchy());
  EXPECT_EQ(card->HoleResultsThrows[0]->Value, "4");
  EXPECT_EQ(card->HoleResultsThrows[1]->Value, "-");
  EXPECT_EQ(card->RoundScoreText->Value, "+1");
  session->HideScorecard();
  // Asks about the whole chain of parents, so hiding a panel around the card counts too.
  EXPECT_FALSE(card->Object().ActiveInHierarchy());
}

}  // namespace
}  // namespace kestrin::testing

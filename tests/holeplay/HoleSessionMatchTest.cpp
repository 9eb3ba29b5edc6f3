// The hole session in a match, through its link to the match session.
#include <cmath>

#include "holeplay/HoleSessionFixture.h"
#include "holeplay/RoundOutcomes.h"
#include "support/RecordingMatchLink.h"

namespace kestrin::testing {
namespace {

// Plays a session against a match link that keeps what it is sent in lists and counters, so a test
// raises the opponent's side as events and reads the session's side afterwards.
class HoleSessionMatch : public HoleSessionFixture {
 protected:
  void SetUp() override {
    HoleSessionFixture::SetUp();
    session->SetMatch(&match);
    // The game's own filing: it is what marks a quick-play hole over.
    session->Outcomes = &gameOutcomes;
    backToMenu = session->OnBackToPlayMenu.Add([this] { ++backs; });
  }
  // The hole closes while the link is still set, so what closing reports still has a receiver. The
  // link is cleared after that, before match is destroyed with the test object.
  void TearDown() override {
    session->OnBackToPlayMenu.Remove(backToMenu);
    session->CloseHole();
    session->SetMatch(nullptr);
    HoleSessionFixture::TearDown();
  }
  // Throws once, then taps in from beside the basket.
  void HoleOut() {
    ThrowWithMeter();
    ASSERT_TRUE(Until([&] { return InState(HoleSceneState::ThrowResults); }));
    // NextThrow takes the lie from where the disc is, so moving the disc first puts the thrower
    // about 2.5 units from the basket, under the 3 that a putting of 0 reaches.
    session->Disc->GetTransform().SetPosition(BasketPosition() + vec3(0, 0, -2.5f));
    session->NextThrow();
    ASSERT_TRUE(session->WithinTapInDistance());
    session->TapIn();
    ASSERT_TRUE(InState(HoleSceneState::HoleResults));
  }
  // True when v lies on a grid of hundredths: 12.34 gives 1234 and passes, 12.345 gives 1234.5 and
  // is half a step off. The tolerance is there because a float cannot hold most hundredths
  // exactly.
  static bool InCents(float v) { return std::fabs(v * 100 - std::round(v * 100)) < 1e-2f; }

  RecordingMatchLink match;
  RoundOutcomes gameOutcomes;
  EventToken backToMenu = 0;
  int backs = 0;
};

TEST_F(HoleSessionMatch, EachChangeOfTheLocalPlayerGoesToTheMatchAndHolingOutCompletesIt) {
  ASSERT_TRUE(Open(53235600, 0));
  ASSERT_FALSE(match.states.empty()) << "the tee is reported at the start of play";
  EXPECT_EQ(match.states.back().Throws, 0);
  EXPECT_FALSE(match.states.back().HoleCompleted);
  EXPECT_FALSE(match.remoteAvatarShown.empty() || !match.remoteAvatarShown.front());
  EXPECT_FALSE(session->Screen.RoundInfo->ActiveSelf()) << "the match score takes the round's place";
  ASSERT_FALSE(match.scoreShown.empty());
  EXPECT_TRUE(match.scoreShown.back());

  HoleOut();
  const MatchPlayerState last = match.states.back();
  EXPECT_TRUE(last.HoleCompleted);
  EXPECT_EQ(last.Throws, session->HoleThrows());
  EXPECT_TRUE(InCents(last.Position.x) && InCents(last.Position.y) && InCents(last.Position.z));
  EXPECT_EQ(match.completeHoleCalls, 1);
  EXPECT_FALSE(session->Screen.HoleCanvas->ActiveSelf()) << "the match's hole-complete screen shows instead";
  EXPECT_FALSE(match.localMoves.empty()) << "the local avatar walks to the lie";
  EXPECT_GT(match.logs, 0);

  // Leaving asks first; the hole stays open.
  session->SaveAndExit();
  // With a connected match SaveAndExit sends a notice instead of leaving, so backs stays 0 until
  // the match raises OnRoundCompleted.
  EXPECT_EQ(match.leavingNotifications, 1);
  EXPECT_EQ(backs, 0);

  // Both confirmed: the quick-play hole ends into the play menu.
  match.OnRoundCompleted.Raise();
  EXPECT_EQ(backs, 1);
}

TEST_F(HoleSessionMatch, AForfeitEndsTheOpenHoleAndNothingReachesAClosedOne) {
  ASSERT_TRUE(Open(53235600, 0));
  match.OnForfeit.Raise();
  EXPECT_EQ(backs, 1);
  session->CloseHole();
  EXPECT_FALSE(match.remoteAvatarShown.back()) << "the opponent goes with the hole";
  // Two reports at least are needed, the one that hides the avatar on opening and the one that
  // shows it again on closing.
  ASSERT_GE(match.localAvatarShown.size(), 2u);
  EXPECT_FALSE(match.localAvatarShown.front()) << "the thrower stands for the player in the hole";
  EXPECT_TRUE(match.localAvatarShown.back());
  match.OnForfeit.Raise();
  match.OnRoundCompleted.Raise();
  EXPECT_EQ(backs, 1) << "a closed hole no longer listens";
}

TEST_F(HoleSessionMatch, WithoutAConnectedMatchNothingIsSentAndLeavingLeaves) {
  // Set before Open, because opening already reports the tee to a connected match.
  match.connected = false;
  ASSERT_TRUE(Open(53235600, 0));
  HoleOut();
  EXPECT_TRUE(match.states.empty());
  EXPECT_EQ(match.completeHoleCalls, 0);
  EXPECT_TRUE(session->Screen.HoleCanvas->ActiveSelf());
  session->SaveAndExit();
  EXPECT_EQ(match.leavingNotifications, 0);
  EXPECT_EQ(backs, 1);
}

}  // namespace
}  // namespace kestrin::testing

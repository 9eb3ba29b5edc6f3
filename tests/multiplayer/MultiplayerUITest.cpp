// The head-to-head screens as the scene builds them.
#include <gtest/gtest.h>

#include "audio/KestrinAudio.h"
#include "multiplayer/Avatar.h"
#include "multiplayer/AvatarManager.h"
#include "platform/FrameLoop.h"
#include "support/FakeRoomServices.h"
#include "multiplayer/MultiplayerManager.h"
#include "multiplayer/MultiplayerUI.h"
#include "platform/Audio.h"
#include "platform/World.h"
#include "platform/ui/UiText.h"
#include "scene/MultiplayerScreens.h"

namespace kestrin::testing {
namespace {

// An object counts as shown only if its parents are active too. A missing or destroyed one counts
// as hidden.
bool Shown(const Handle<SceneObject>& o) { return o && o->ActiveInHierarchy(); }

// Uses the scene's own builder instead of wiring fields by hand, so these tests also depend on
// that builder filling in every reference they read.
class MatchScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    // The world is shared by the whole process, so it is emptied before and after each test. ui is
    // a plain pointer into it and must not be used after a reset.
    World::Get().Reset();
    Audio::UseNull();
    World::Get().CreateObject("KestrinAudio")->AddComponent<KestrinAudio>();
    ui = AddMultiplayerScreens(World::Get())->MultiplayerUI.Get();
    ASSERT_NE(ui, nullptr);
  }
  void TearDown() override { World::Get().Reset(); }
  KestrinParticipantData Record(int number, int throws, bool completed) {
    KestrinParticipantData d;
    d.ParticipantNumber = number;
    d.Throws = throws;
    d.HoleCompleted = completed;
    return d;
  }
  MultiplayerUI* ui = nullptr;
};

TEST_F(MatchScreens, ATieHidesTheCoinAWinShowsIt) {
  ui->CompleteRound(Record(1, 3, true), "Ann", Record(2, 3, true), "Bob");
  EXPECT_EQ(ui->RoundResultText->Value, "Tie!");
  EXPECT_FALSE(Shown(ui->HoleCompleteCoinImage));
  EXPECT_TRUE(Shown(ui->HoleCompleteReadyButton));
  // Participant 2 wins with 2 throws against 4. Running this after the tie shows that the hidden
  // coin is switched back on.
  ui->CompleteRound(Record(1, 4, true), "Ann", Record(2, 2, true), "Bob");
  EXPECT_EQ(ui->RoundResultText->Value, "Bob wins!");
  EXPECT_TRUE(Shown(ui->HoleCompleteCoinImage));
}

TEST_F(MatchScreens, ClosingAReplayInAMatchReturnsToTheHoleResult) {
  ui->CompleteHole();
  ui->OpenReplay();
  EXPECT_FALSE(Shown(ui->HoleCompletePanel));
  ui->CloseReplay();
  EXPECT_TRUE(Shown(ui->HoleCompletePanel));
  EXPECT_TRUE(Shown(ui->ScorePanel));
}

TEST_F(MatchScreens, TheResultBadgeShowsOnceTheHoleIsCompleted) {
  ui->BindParticipantScoreData(Record(2, 7, false), "Bob");
  EXPECT_FALSE(Shown(ui->ScoreParticipant2HoleResult));
  EXPECT_EQ(ui->ScoreParticipant2ThrowsText->Value, "7");
  // Ace to triple bogey cover 1 to 6 throws, so these three values all fall outside and take the
  // fallback words.
  for (int throws : {0, 7, 12}) {
    // Shown looks at the parents as well, so the panel is switched on before the badge is checked.
    ui->ScorePanel->SetActive(true);
    ui->BindParticipantScoreData(Record(2, throws, true), "Bob");
    EXPECT_TRUE(Shown(ui->ScoreParticipant2HoleResult));
    EXPECT_EQ(ui->ScoreParticipant2HoleResultText->Value, "Nice Try!") << throws;
  }
  ui->BindParticipantScoreData(Record(1, 2, true), "Ann");
  EXPECT_EQ(ui->ScoreParticipant1HoleResultText->Value, "Birdie");
  ui->BindMatchScore(2, 1, 3);
  EXPECT_EQ(ui->HeadToHeadHolePlayedText->Value, "HOLES PLAYED: 3");
}

}  // namespace
}  // namespace kestrin::testing

namespace kestrin::testing {
namespace {

TEST_F(MatchScreens, TheAvatarsCarryThePlayersNamesFromTheRoom) {
  FakeRoomServices room;
  MultiplayerManager* match = MultiplayerManager::Instance();
  match->Services = &room;
  FrameLoop loop(World::Get());
  loop.Step(0.016);
  match->QuickMatch();
  // The local id is p2, so the local avatar must carry the second name, Bob, and the remote one
  // the first.
  room.Connect("Ann", "Bob", "p2");
  AvatarManager* avatars = AvatarManager::Instance();
  Avatar* local = avatars->LocalAvatar()->GetComponent<Avatar>();
  Avatar* remote = avatars->RemoteAvatar()->GetComponent<Avatar>();
  ASSERT_TRUE(local && remote);
  EXPECT_EQ(local->Name(), "Bob");
  EXPECT_EQ(remote->Name(), "Ann");
  EXPECT_TRUE(remote->NameBackgroundShown());
  // The room lives only as long as this function, while the manager stays in the world until
  // TearDown, so the pointer is cleared here.
  match->Services = nullptr;
}

}  // namespace
}  // namespace kestrin::testing

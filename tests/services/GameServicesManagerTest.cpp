#include <memory>
#include <string>
#include <vector>

#include "persistence/DatabaseFixture.h"
#include "platform/FrameLoop.h"
#include "platform/Time.h"
#include "services/GameServicesManager.h"
#include "support/RecordingGameServices.h"

namespace kestrin::testing {
namespace {

class GameServicesManagerTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Time::Reset();
    Start();
    provider = std::make_shared<RecordingGameServices>();
    provider->signedIn = false;
    GameServices::Install(provider);
    manager = GameServicesManager::Instance();
  }
  void TearDown() override {
    GameServices::Install(nullptr);
    DatabaseFixture::TearDown();
  }
  void Seconds(double s) {
    for (double t = 0; t < s; t += 0.1) loop.Step(0.1);
  }
  std::shared_ptr<RecordingGameServices> provider;
  GameServicesManager* manager = nullptr;
  FrameLoop loop{World::Get()};
};

TEST_F(GameServicesManagerTest, ASignInWhoseAnswerNeverComesDoesNotBlockTheNextOne) {
  provider->hold = true;
  manager->Authenticate();
  manager->Authenticate();
  EXPECT_EQ(provider->Ids("sign-in").size(), 1u) << "one sign-in at a time";
  EXPECT_TRUE(manager->Authenticating);

  provider->held.clear();  // that answer is lost
  Seconds(manager->SignInTimeout + 1);
  EXPECT_FALSE(manager->Authenticating) << "the lost sign-in is given up";
  manager->Authenticate();
  EXPECT_EQ(provider->Ids("sign-in").size(), 2u);
  provider->Deliver();
  EXPECT_TRUE(manager->Authenticated);
  EXPECT_FALSE(manager->Authenticating);
  EXPECT_EQ(manager->UserId, "pl1");
}

TEST_F(GameServicesManagerTest, ALateOrRepeatedAnswerChangesNothing) {
  provider->hold = true;
  manager->Authenticate();
  auto answer = provider->held.front();
  provider->held.clear();
  Seconds(manager->SignInTimeout + 1);
  manager->SignOut();
  answer();  // the answer to the given-up request arrives after all
  EXPECT_FALSE(manager->Authenticated);
  EXPECT_FALSE(manager->Authenticating);

  manager->Authenticate();
  auto second = provider->held.front();
  second();
  EXPECT_TRUE(manager->Authenticated);
  manager->SignOut();
  second();  // answered twice
  EXPECT_FALSE(manager->Authenticated);
}

TEST_F(GameServicesManagerTest, SignedOutUnlocksAndScoresStartASignInAndAreDropped) {
  provider->failWith["sign-in"] = "sign_in_failed";
  manager->UnlockAchievement("ach");
  manager->SubmitLeaderboardScore("board", 54);
  EXPECT_TRUE(provider->Ids("achievement").empty());
  EXPECT_TRUE(provider->Ids("score").empty());
  EXPECT_EQ(provider->Ids("sign-in").size(), 2u) << "each call starts a sign-in of its own";
  EXPECT_FALSE(manager->Authenticated);

  provider->failWith.clear();
  manager->Authenticate();
  ASSERT_TRUE(manager->Authenticated);
  manager->UnlockAchievement("ach");
  manager->SubmitLeaderboardScore("board", 54);
  EXPECT_EQ(provider->Ids("achievement"), std::vector<std::string>{"ach"});
  ASSERT_EQ(provider->Ids("score"), std::vector<std::string>{"board"});
  EXPECT_EQ(provider->calls.back().value, 54);
}

TEST_F(GameServicesManagerTest, EverySignInReplacesTheInvitationHandlerInsteadOfAddingOne) {
  int delivered = 0;
  manager->OnInvitationReceived.Add([&](const Invitation&, bool) { ++delivered; });
  for (int i = 0; i < 3; ++i) {
    manager->Authenticate();
    ASSERT_TRUE(manager->Authenticated);
    manager->SignOut();
  }
  manager->Authenticate();
  ASSERT_TRUE(provider->invitationHandler);
  provider->invitationHandler(Invitation{"inv1", "r1", "pl2", "Bob", 0, 0}, false);
  EXPECT_EQ(delivered, 1) << "one handler, one delivery";
}

TEST_F(GameServicesManagerTest, AuthenticateWhileSignedInLeavesNoSignInUnderWay) {
  manager->Authenticate();
  ASSERT_TRUE(manager->Authenticated);
  manager->Authenticate();
  EXPECT_FALSE(manager->Authenticating);
  EXPECT_EQ(provider->Ids("sign-in").size(), 1u);
}

TEST_F(GameServicesManagerTest, SavedGameNamesAndDescriptionsCarryTheLocalTimeToTheSecond) {
  std::tm t{};
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 3;
  t.tm_isdst = -1;
  std::time_t morning = std::mktime(&t);
  EXPECT_EQ(GameServicesManager::SavedGameName(morning), "DiscGolfKestrinData-0307202690503");
  EXPECT_EQ(GameServicesManager::SavedGameDescription(morning), "Disc Golf Kestrin Data: 03/07/2026 9:05:03");
  t.tm_hour = 21;
  std::time_t evening = std::mktime(&t);
  EXPECT_EQ(GameServicesManager::SavedGameName(evening), "DiscGolfKestrinData-03072026210503");
  EXPECT_EQ(GameServicesManager::SavedGameDescription(evening), "Disc Golf Kestrin Data: 03/07/2026 21:05:03");
}

}  // namespace
}  // namespace kestrin::testing

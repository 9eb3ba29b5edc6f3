/*
 * Drives GameServicesManager against a recording provider through sign-in, achievements, scores,
 * invitations and saved games. The provider notes the requests it gets in calls and fails those
 * named in failWith. With hold set it keeps its answers in held, so a test can let an answer come
 * late, twice or not at all. Seconds() steps the frame loop, which moves the sign-in watchdog and
 * the saving and loading forward. Saved games are judged by comparing the bytes of the live
 * database file with the blobs the provider stores.
 */
#include <memory>
#include <string>
#include <vector>

#include "persistence/DatabaseFixture.h"
#include "platform/FrameLoop.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/ui/UiText.h"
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
    // Starts signed out, so that a test decides when the sign-in happens and what it answers.
    provider->signedIn = false;
    GameServices::Install(provider);
    manager = GameServicesManager::Instance();
    World& w = World::Get();
    // The manager writes its messages into these widgets, so the fixture builds bare ones by hand
    // instead of opening a menu scene. Headline(), Detail() and Continue() read them back.
    GameServicesUI& ui = manager->UI;
    ui.SavedGameScreenPanel = w.CreateObject("SavedGameScreen");
    ui.SavedGameText = w.CreateObject("Headline")->AddComponent<UiText>();
    ui.SavedGamesDetailText = w.CreateObject("Detail")->AddComponent<UiText>();
    ui.SavedGameScreenContinueButton = w.CreateObject("Continue");
    ui.LoadGameNotificationPanel = w.CreateObject("LoadQuestion");
    ui.StatusText = w.CreateObject("Status")->AddComponent<UiText>();
  }
  std::string Headline() { return manager->UI.SavedGameText->Value; }
  std::string Detail() { return manager->UI.SavedGamesDetailText->Value; }
  bool Continue() { return manager->UI.SavedGameScreenContinueButton->ActiveSelf(); }
  void SignIn() {
    manager->Authenticate();
    ASSERT_TRUE(manager->Authenticated);
  }
  // The picker's new-save entry, then the frames the save needs.
  void SaveNew() {
    SavedGameMeta fresh;
    // The entry has no name set, and that is what marks it as a new save; Load() sends the same
    // status with a name filled in.
    manager->OnSavedGameSelected(GameServicesManager::PickerStatus::Selected, &fresh);
    Seconds(0.5);
  }
  void Load(const std::string& name) {
    SavedGameMeta chosen;
    chosen.Name = name;
    manager->OnSavedGameSelected(GameServicesManager::PickerStatus::Selected, &chosen);
    EXPECT_TRUE(manager->UI.LoadGameNotificationPanel->ActiveSelf()) << "an existing save is only ever offered for loading";
    // Choosing a save merely raises the question. This call stands for the player's yes, and
    // without it nothing is loaded.
    manager->LoadGame();
    Seconds(0.5);
  }
  void TearDown() override {
    GameServices::Install(nullptr);
    DatabaseFixture::TearDown();
  }
  void Seconds(double s) {
    // Steps the loop in tenths of a second without waiting in real time: Seconds(0.5) makes five
    // steps.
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
  // The second call finds the first still unanswered and sends nothing.
  EXPECT_EQ(provider->Ids("sign-in").size(), 1u) << "one sign-in at a time";
  EXPECT_TRUE(manager->Authenticating);

  provider->held.clear();  // that answer is lost
  // One second beyond the limit, so the watchdog has run out whatever the size of the last step.
  Seconds(manager->SignInTimeout + 1);
  EXPECT_FALSE(manager->Authenticating) << "the lost sign-in is given up";
  manager->Authenticate();
  EXPECT_EQ(provider->Ids("sign-in").size(), 2u);
  provider->Deliver();
  EXPECT_TRUE(manager->Authenticated);
  EXPECT_FALSE(manager->Authenticating);
  EXPECT_EQ(manager->UserId, "pl1");
}

// A press that needs the services waits for the sign-in it starts: it goes on once signed in,
// and a refused or lost sign-in leaves it undone; every press is answered once.
TEST_F(GameServicesManagerTest, ARequestThatNeedsTheServicesGoesOnOnlyOnceSignedIn) {
  struct Case {
    const char* name;
    const char* refusal;  // the sign-in's failure code, "" when it succeeds
    bool lost;            // the answer never comes: the watchdog gives up
    int ran;
  };
  const Case cases[] = {{"signed in", "", false, 1}, {"refused", "network", false, 0}, {"lost", "", true, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The first case ends signed in, so each case has to begin by signing out, or the request
    // would run at once.
    manager->SignOut();
    provider->failWith["sign-in"] = c.refusal;
    provider->hold = true;
    int ran = 0;
    manager->WhenSignedIn("Achievements", [&] { ++ran; });
    manager->WhenSignedIn("Achievements", [&] { ++ran; });  // a second press while it runs
    EXPECT_EQ(ran, 0) << "nothing before the answer";
    if (c.lost) {
      provider->held.clear();
      Seconds(manager->SignInTimeout + 1);
    } else {
      provider->Deliver();
    }
    // Both presses wait for the one sign-in and each runs once: 2 * 1 = 2 after a success, 2 * 0 =
    // 0 after a refusal or a lost answer.
    EXPECT_EQ(ran, 2 * c.ran);
    EXPECT_EQ(manager->Authenticated, c.ran > 0);
    provider->hold = false;
    if (c.ran) {
      // No frame is stepped and nothing is delivered here, so the third run has to happen inside
      // the call itself.
      manager->WhenSignedIn("Achievements", [&] { ++ran; });
      EXPECT_EQ(ran, 3) << "signed in: at once";
    }
  }
}

TEST_F(GameServicesManagerTest, ALateOrRepeatedAnswerChangesNothing) {
  provider->hold = true;
  manager->Authenticate();
  // A copy of the callback, which outlives the clearing of held and can be called after the
  // manager has given the request up.
  auto answer = provider->held.front();
  provider->held.clear();
  Seconds(manager->SignInTimeout + 1);
  manager->SignOut();
  answer();  // the answer to the given-up request arrives after all
  EXPECT_FALSE(manager->Authenticated);
  EXPECT_FALSE(manager->Authenticating);

  manager->Authenticate();
  // Called by hand and not through Deliver(), so that the very same answer can be given a second
  // time below.
  auto second = provider->held.front();
  second();
  EXPECT_TRUE(manager->Authenticated);
  manager->SignOut();
  // An answer counts once. If the manager still accepted it here, a player who had just signed out
  // would be signed in again.
  second();  // answered twice
  EXPECT_FALSE(manager->Authenticated);
}

TEST_F(GameServicesManagerTest, SignedOutUnlocksAndScoresStartASignInAndAreDropped) {
  provider->failWith["sign-in"] = "sign_in_failed";
  manager->UnlockAchievement("ach");
  manager->SubmitLeaderboardScore("board", 54);
  EXPECT_TRUE(provider->Ids("achievement").empty());
  EXPECT_TRUE(provider->Ids("score").empty());
  // With hold off the refusal arrives inside the call, so the first sign-in is over before the
  // second call is made. Had it still been under way, the two calls would have shared it.
  EXPECT_EQ(provider->Ids("sign-in").size(), 2u) << "each call starts a sign-in of its own";
  EXPECT_FALSE(manager->Authenticated);

  provider->failWith.clear();
  manager->Authenticate();
  ASSERT_TRUE(manager->Authenticated);
  manager->UnlockAchievement("ach");
  manager->SubmitLeaderboardScore("board", 54);
  // Exactly one entry: the unlock made while signed out was not kept and sent later.
  // SubmitProvenScore() differs here, as it holds its score until the sign-in is answered.
  EXPECT_EQ(provider->Ids("achievement"), std::vector<std::string>{"ach"});
  ASSERT_EQ(provider->Ids("score"), std::vector<std::string>{"board"});
  EXPECT_EQ(provider->calls.back().value, 54);
}

TEST_F(GameServicesManagerTest, AProvenScoreWaitsForTheSignInAndGoesWithItsReplays) {
  provider->hold = true;
  std::vector<std::string> answers;
  auto note = [&](const ServicesStatus& s) { answers.push_back(s.Name()); };
  // The replays are lists of raw bytes. They must arrive in the same order and unchanged,
  // including the zero byte in the second one.
  manager->SubmitProvenScore("kestrin.daily.2026-12-25", 3, {{1, 2, 3}, {0, 4}}, note);
  EXPECT_TRUE(provider->Ids("proven-score").empty()) << "sent before the sign-in";
  provider->Deliver();  // the sign-in
  ASSERT_TRUE(manager->Authenticated);
  ASSERT_EQ(provider->Ids("proven-score"), std::vector<std::string>{"kestrin.daily.2026-12-25"});
  EXPECT_EQ(provider->calls.back().value, 3);
  EXPECT_EQ(provider->replays[0], (std::vector<std::vector<uint8_t>>{{1, 2, 3}, {0, 4}}));
  // The score was sent while the sign-in was being delivered, and its own answer is now held. It
  // counts as pending until that answer comes, which takes a second Deliver().
  EXPECT_EQ(manager->PendingReports(), 1);
  provider->Deliver();  // the score's answer
  EXPECT_EQ(answers, std::vector<std::string>{"Success"});
  EXPECT_EQ(manager->PendingReports(), 0);

  // A sign-in that fails answers the waiting scores instead of keeping them for ever.
  manager->SignOut();
  provider->hold = false;
  provider->failWith["sign-in"] = "sign_in_failed";
  manager->SubmitProvenScore("kestrin.daily.2026-12-25", 2, {{9}}, note);
  // The callback gets the manager's own "not_signed_in" and not the provider's "sign_in_failed",
  // and it is called before SubmitProvenScore() returns because hold is off.
  EXPECT_EQ(answers, (std::vector<std::string>{"Success", "not_signed_in"}));
  // Still the one score from the first half: the second was answered without being sent.
  EXPECT_EQ(provider->Ids("proven-score").size(), 1u);
}

TEST_F(GameServicesManagerTest, EverySignInReplacesTheInvitationHandlerInsteadOfAddingOne) {
  int delivered = 0;
  manager->OnInvitationReceived.Add([&](const Invitation&, bool) { ++delivered; });
  // Three rounds and the sign-in after them make four sign-ins. If each added a handler, the one
  // invitation below would be delivered four times.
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
  // No request went out, so no answer would come to clear the flag if the call had set it.
  EXPECT_FALSE(manager->Authenticating);
  EXPECT_EQ(provider->Ids("sign-in").size(), 1u);
}

TEST_F(GameServicesManagerTest, SavedGameNamesAndDescriptionsCarryTheLocalTimeToTheSecond) {
  std::tm t{};
  // tm counts years from 1900 and months from zero, so a tm_mon of 2 is March.
  t.tm_year = 2026 - 1900;
  t.tm_mon = 2;
  t.tm_mday = 7;
  t.tm_hour = 9;
  t.tm_min = 5;
  t.tm_sec = 3;
  // A negative value makes mktime() work out for itself whether daylight saving time applies on
  // that date.
  t.tm_isdst = -1;
  std::time_t morning = std::mktime(&t);
  // Month, day, year, hour, minute and second run together, all padded except the hour: 03 07 2026
  // 9 05 03. A name from before ten o'clock is therefore one digit shorter, and sorting names as
  // text does not sort them by time.
  EXPECT_EQ(GameServicesManager::SavedGameName(morning), "DiscGolfKestrinData-0307202690503");
  EXPECT_EQ(GameServicesManager::SavedGameDescription(morning), "Disc Golf Kestrin Data: 03/07/2026 9:05:03");
  t.tm_hour = 21;
  std::time_t evening = std::mktime(&t);
  EXPECT_EQ(GameServicesManager::SavedGameName(evening), "DiscGolfKestrinData-03072026210503");
  EXPECT_EQ(GameServicesManager::SavedGameDescription(evening), "Disc Golf Kestrin Data: 03/07/2026 21:05:03");
}

TEST_F(GameServicesManagerTest, ASaveCommitsTheWholeDatabaseUnderANewName) {
  SignIn();
  SaveNew();
  ASSERT_EQ(provider->Ids("commit").size(), 1u);
  std::string name = provider->Ids("commit")[0];
  EXPECT_EQ(name.rfind("DiscGolfKestrinData-", 0), 0u);
  EXPECT_EQ(provider->blobs[name], ReadBytes(Live()));
  EXPECT_EQ(provider->saves[name].Description.rfind("Disc Golf Kestrin Data: ", 0), 0u);
  EXPECT_EQ(Headline(), "Game Saved: " + name);
  EXPECT_TRUE(Continue());
  // Guards the index below: calls[0] is the sign-in, calls[1] the opening of the save.
  ASSERT_EQ(provider->calls.size() >= 2, true);
  EXPECT_EQ(provider->Ids("open"), std::vector<std::string>{name});
  EXPECT_EQ(provider->calls[1].value, static_cast<int64_t>(SavedGameOpen::CreateOnly)) << "a new save never opens an old one";
}

TEST_F(GameServicesManagerTest, TwoSavesInOneSecondGetTwoNames) {
  SignIn();
  // Read before the first save, so the three names seeded from it cover this second and the two
  // after it.
  std::time_t now = std::time(nullptr);
  // Whatever second the first save lands in, its name is already taken for the next few.
  for (int i = 0; i < 3; ++i) provider->saves[GameServicesManager::SavedGameName(now + i)] = {};
  SaveNew();
  SaveNew();
  auto commits = provider->Ids("commit");
  ASSERT_EQ(commits.size(), 2u);
  EXPECT_NE(commits[0], commits[1]);
  for (int i = 0; i < 3; ++i) EXPECT_NE(commits[0], GameServicesManager::SavedGameName(now + i));
  // The seeded names were put in saves alone, so blobs holds just what the two saves committed.
  EXPECT_EQ(provider->blobs.size(), 2u) << "neither save replaced the other";
}

TEST_F(GameServicesManagerTest, ASaveWhoseFileCannotBeReadCommitsNothing) {
  SignIn();
  // With the live file gone the save has to stop before it opens anything at the provider, or an
  // empty save would be left behind there.
  fs::remove(Live());
  SaveNew();
  EXPECT_TRUE(provider->Ids("commit").empty());
  EXPECT_TRUE(provider->Ids("open").empty());
  EXPECT_EQ(Headline(), "Game Save Failed.");
  EXPECT_TRUE(Continue());
}

TEST_F(GameServicesManagerTest, ALoadRestoresTheSavedGameAndRestartsTheGame) {
  SignIn();
  DataAccess::SaveStatistic("THROWS_PUTTS", "12");
  SaveNew();
  std::string name = provider->Ids("commit").at(0);
  auto saved = provider->blobs[name];
  // Makes the live database differ from the saved one. Without this the byte comparison at the end
  // would hold even if nothing had been loaded.
  DataAccess::SaveStatistic("THROWS_PUTTS", "99");
  int resets = 0;
  manager->OnResetGame.Add([&] { ++resets; });
  Load(name);
  EXPECT_EQ(resets, 1);
  EXPECT_EQ(Headline(), "Game data loaded. Restarting game...");
  EXPECT_EQ(ReadBytes(Live()), saved);
}

TEST_F(GameServicesManagerTest, ACorruptOrFailedLoadChangesNothingAndSaysSo) {
  SignIn();
  SaveNew();
  std::string name = provider->Ids("commit").at(0);
  auto good = provider->blobs[name];
  struct Case {
    const char* what;
    std::vector<uint8_t> blob;
    std::string fail;
  };
  // The first two cases deliver bad content and the last two a good blob that the provider fails
  // to hand over. The foreign blob has the right length, so a check of the size alone would let it
  // through.
  const std::vector<Case> cases = {
      {"truncated", std::vector<uint8_t>(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2)), ""},
      {"foreign", std::vector<uint8_t>(good.size(), 0x42), ""},
      {"read fails", good, "read"},
      {"open fails", good, "open"},
  };
  int resets = 0;
  manager->OnResetGame.Add([&] { ++resets; });
  // Changes the live database after the save, so that a load wrongly carried out with the good
  // blob would show in the comparison.
  DataAccess::SaveStatistic("THROWS_PUTTS", "5");
  auto live = ReadBytes(Live());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    provider->blobs[name] = c.blob;
    // Clears the failure of the case before, so that no more than one step fails at a time.
    provider->failWith.clear();
    if (!c.fail.empty()) provider->failWith[c.fail] = "internal";
    Load(name);
    EXPECT_EQ(Headline(), "Game Load Failed.");
    EXPECT_TRUE(Continue());
    EXPECT_EQ(ReadBytes(Live()), live);
    EXPECT_EQ(resets, 0);
    manager->CloseSavedGameScreenPanel();
  }
}

}  // namespace
}  // namespace kestrin::testing

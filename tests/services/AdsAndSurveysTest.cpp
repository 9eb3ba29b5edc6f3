/*
 * Runs scripted video and survey services behind the game's menus and checks what reaches the
 * player's purse. A test installs its service through RewardedAds and presses the menu buttons
 * that lead to it. The service then raises its notifications from inside Show() or
 * ShowRewardCentre(), in a fixed order, with no real network or waiting. Payments are compared
 * with the purse as it stood just before, not with fixed totals.
 */
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "menus/MenuFixture.h"
#include "platform/services/RewardedAds.h"
#include "services/AdsManager.h"
#include "services/SurveyManager.h"

namespace kestrin::testing {
namespace {

// Plays the notifications a video service sends for one scripted ending.
class ScriptedVideos : public RewardedVideoService {
 public:
  std::vector<std::string> script;  // after "loaded": the notifications Show() sends
  bool failLoad = false;
  void Load(const std::string&, const std::vector<std::string>&) override {
    // A failed load leaves loaded false and raises no OnLoaded, so the caller hears exactly one of
    // the two answers.
    if (failLoad) {
      OnFailedToLoad.Raise("No fill.");
      return;
    }
    loaded = true;
    OnLoaded.Raise();
  }
  bool IsLoaded() const override { return loaded; }
  void Show() override {
    // One load covers one showing: the flag drops before the first notification, so a handler that
    // asks IsLoaded() while the video is ending is told no.
    loaded = false;
    for (const std::string& s : script) {
      if (s == "opening") OnOpening.Raise();
      if (s == "started") OnStarted.Raise();
      if (s == "rewarded") OnRewarded.Raise(1, "coins");
      if (s == "left") OnLeftApplication.Raise();
      if (s == "closed") OnClosed.Raise();
    }
  }

 private:
  bool loaded = false;
};

class ScriptedSurveys : public SurveyService {
 public:
  std::string quantity = "25";
  bool available = true;
  void Initialize(const std::string&, const std::string& user) override { userId = user; }
  bool Initialized() const override { return !userId.empty(); }
  bool IsSurveyAvailable() const override { return available; }
  bool ShowRewardCentre() override {
    if (!available) return false;
    OnRewardCentreOpened.Raise();
    OnReward.Raise(quantity);
    // Cleared between the reward and the closing notification, so a handler of
    // OnRewardCentreClosed already sees that no survey is left.
    available = false;  // each survey pays once
    OnRewardCentreClosed.Raise();
    return true;
  }
  std::string userId;
};

class AdsAndSurveysTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    OpenPlayMenuCanvas();
  }
  void TearDown() override {
    // The type of the empty pointer tells which of the two services is taken out, so both lines
    // are needed.
    RewardedAds::Install(std::shared_ptr<RewardedVideoService>());
    RewardedAds::Install(std::shared_ptr<SurveyService>());
    MenuFixture::TearDown();
  }
  int64_t Money() { return DataAccess::GetPlayerData().Money; }
};

TEST_F(AdsAndSurveysTest, AVideoPaysFiveCoinsOnceWhateverWayItEnds) {
  struct Case {
    const char* how;
    std::vector<std::string> script;
    bool failLoad;
    int coins;
  };
  const std::vector<Case> cases = {
      {"watched", {"opening", "started", "rewarded", "closed"}, false, 5},
      {"left the game, then closed", {"opening", "started", "rewarded", "left", "closed"}, false, 5},
      {"closed early", {"opening", "started", "closed"}, false, 0},
      {"failed to load", {}, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    auto videos = std::make_shared<ScriptedVideos>();
    videos->script = c.script;
    videos->failLoad = c.failLoad;
    RewardedAds::Install(videos);
    // Read afresh in each pass, because the purse and the counter keep what earlier cases added.
    int64_t money = Money();
    int watched = std::stoi(StoredStatistic("VIDEOS_WATCHED"));
    Press("Global/PlayerSummary/GetCoinsButton");
    Press("GetCoins/WatchVideoButton");
    Frames(1);
    EXPECT_FALSE(Shown("AdScreen"));
    EXPECT_EQ(Money(), money + c.coins);
    // The counter follows the payment: it rises by one where coins are paid and stays put for a
    // video closed early or never loaded.
    EXPECT_EQ(std::stoi(StoredStatistic("VIDEOS_WATCHED")), watched + (c.coins ? 1 : 0));
    Press("GetCoins/BackButton");
  }
}

TEST_F(AdsAndSurveysTest, ReportedQuantitiesFromOneToTenThousandPayTheRestNothing) {
  // The whole text has to be plain digits: a sign, a space, a decimal point or trailing letters
  // pay nothing. An amount above the limit is refused, not cut down, so "10001" gives 0 and not
  // 10000.
  const std::vector<std::pair<std::string, int>> cases = {
      {"25", 25}, {"", 0}, {"0", 0}, {"-5", 0}, {"1", 1}, {"10000", 10000}, {"10001", 0},
      {"99999999999999", 0}, {"12abc", 0}, {" 5", 0}, {"+5", 0}, {"5.0", 0}};
  for (const auto& [text, coins] : cases) EXPECT_EQ(SurveyManager::RewardQuantity(text), coins) << "'" << text << "'";
}

TEST_F(AdsAndSurveysTest, ASurveyPaysItsTwentyFiveCoinsOnceAndAnEmptyRewardNothing) {
  auto surveys = std::make_shared<ScriptedSurveys>();
  RewardedAds::Install(surveys);
  int64_t money = Money();
  Press("Global/PlayerSummary/GetCoinsButton");
  ASSERT_TRUE(Widget<UiButton>("GetCoins/SurveyButton")->IsInteractable());
  Press("GetCoins/SurveyButton");
  EXPECT_EQ(Money(), money + 25);
  // The stored purse and the player held in memory must agree, or a later save of the player could
  // undo the payment.
  EXPECT_EQ(PlayerManager::Instance()->CurrentPlayer.Money, money + 25);
  EXPECT_EQ(surveys->userId, OptionsManager::Instance()->UserId.ToString());
  EXPECT_FALSE(SurveyManager::Instance()->ShowSurvey()) << "no second survey";
  EXPECT_EQ(Money(), money + 25);

  // Calls the handler directly, since the scripted service has no survey left to raise a reward
  // with.
  SurveyManager::Instance()->OnReward("");
  EXPECT_EQ(Money(), money + 25);
}

TEST_F(AdsAndSurveysTest, SurveyCoinsStopAtTheLargestPurse) {
  PlayerData& p = PlayerManager::Instance()->CurrentPlayer;
  // Ten coins below the limit, a reward of 25 would run 15 past it. Signed overflow is undefined
  // in C++, so the sum has to stop at the maximum.
  p.Money = std::numeric_limits<int64_t>::max() - 10;
  PlayerManager::Instance()->SavePlayer();
  SurveyManager::Instance()->OnReward("25");
  EXPECT_EQ(Money(), std::numeric_limits<int64_t>::max());
}

}  // namespace
}  // namespace kestrin::testing

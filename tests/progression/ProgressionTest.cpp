/*
 * Checks how coins, experience, statistics and achievements pass between the manager singletons,
 * the database and the player summary on screen. The fixture opens the database, builds the
 * summary widgets and connects them to the player manager; tests then make grants, step the frame
 * loop and compare the stored record with what is shown. A grant is stored at once, while the
 * experience bar and the coin sounds play out over later frames, so the order of reading and
 * stepping matters. The singletons keep state between cases, so tests compare differences or reset
 * what they touch.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/KestrinAudio.h"
#include "persistence/DatabaseFixture.h"
#include "platform/Audio.h"
#include "platform/FrameLoop.h"
#include "platform/Time.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "progression/AchievementManager.h"
#include "progression/PlayerControl.h"
#include "progression/PlayerManager.h"
#include "progression/StatisticsManager.h"
#include "support/RecordingServicesLink.h"

namespace kestrin::testing {
namespace {

constexpr double kStep = 0.016;

class ProgressionTest : public DatabaseFixture {
 protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    Time::Reset();
    Audio::UseNull();
    Start();
    // The sounds come from the packaged assets; the database already has its own folder.
    if (const char* assets = std::getenv("KESTRIN_ASSETS_DIR")) Files::SetAssetsFolder(assets);
    // Has to follow the choice of assets folder, since the sounds are loaded from there.
    KestrinAudio::Instance()->Load();
    World& w = World::Get();
    SceneObject* summary = w.CreateObject("PlayerSummary");
    control = summary->AddComponent<PlayerControl>();
    control->PlayerNameText = w.CreateObject("Name", &summary->GetTransform())->AddComponent<UiText>();
    control->PlayerLevelText = w.CreateObject("Level", &summary->GetTransform())->AddComponent<UiText>();
    control->PlayerMoneyText = w.CreateObject("Money", &summary->GetTransform())->AddComponent<UiText>();
    control->PlayerExperienceSlider = w.CreateObject("XP", &summary->GetTransform())->AddComponent<UiSlider>();
    player = PlayerManager::Instance();
    // Connected before the reload, so that ReloadPlayer has widgets to fill.
    player->PlayerSummaryControl = control;
    player->ReloadPlayer();
  }
  void TearDown() override {
    // The manager is a singleton, but the services object is a local of one test. Clearing the
    // pointer here also covers a test that stops early at a failed ASSERT.
    AchievementManager::Instance()->Services = nullptr;
    DatabaseFixture::TearDown();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Step(kStep);
  }
  // Counts over the whole recorded history, matching clips by name. It returns 0 when the coin
  // clip is not loaded, so a test that expects silence must first check that the clip is there.
  static int CoinSounds() {
    const AudioClipPtr& coin = KestrinAudio::Instance()->GainCoins;
    int n = 0;
    for (const auto& p : Audio::Recorder()->History())
      if (coin && p.clip == coin->Name) ++n;
    return n;
  }
  // Sets a starting point without a grant: the record is changed and saved, then bound to the
  // widgets so that the bar starts from it.
  void StoreXP(int xp) {
    player->CurrentPlayer.XP = xp;
    player->SavePlayer();
    player->BindPlayerControl();
  }

  FrameLoop loop{World::Get()};
  PlayerControl* control = nullptr;
  PlayerManager* player = nullptr;
};

TEST_F(ProgressionTest, XPGrantsAnnounceEachLevelOnItsOwnFrameAndEndInTheNewRange) {
  struct Case {
    int start, grant;
    std::vector<int> levels;
    float rangeStart;  // the level the bar ends in begins at this XP
  };
  // Levels begin at 24, 48 and 80 here: 20 + 7 passes one start, 0 + 50 passes two, and 24 + 23 =
  // 47 stops one short of the next.
  for (const Case& c : std::vector<Case>{{20, 7, {1}, 24}, {0, 50, {1, 2}, 48}, {24, 23, {}, 24}, {100, 0, {}, 80}}) {
    SCOPED_TRACE(std::to_string(c.start) + " + " + std::to_string(c.grant));
    StoreXP(c.start);
    // The count runs on from case to case, so only the difference belongs to this one.
    int before = player->LevelUps();
    player->GainXP(c.grant);
    // Stored at once, in the same write as the rest of a finished hole; only the bar waits.
    EXPECT_EQ(DataAccess::GetPlayerData().XP, c.start + c.grant) << "stored with the grant";
    // 600 steps of 0.016 are 9.6 seconds of game time for the bar to finish.
    for (int i = 0; i < 600; ++i) {
      int announced = player->LevelUps();
      Frames(1);
      if (player->LevelUps() > announced) {
        EXPECT_EQ(player->LevelUps(), announced + 1) << "one level-up per frame";
      }
    }
    EXPECT_EQ(DataAccess::GetPlayerData().XP, c.start + c.grant);
    EXPECT_EQ(player->LevelUps() - before, static_cast<int>(c.levels.size()));
    if (!c.levels.empty()) {
      EXPECT_EQ(control->PlayerLevelText->Value, std::to_string(c.levels.back()));
    }
    UiSlider* bar = control->PlayerExperienceSlider.Get();
    EXPECT_EQ(bar->Value(), static_cast<float>(c.start + c.grant));
    EXPECT_EQ(bar->Min, c.rangeStart);
    // Strictly below: a value equal to Max would already belong to the next level.
    EXPECT_LT(bar->Value(), bar->Max);
  }
}

TEST_F(ProgressionTest, CoinsAreStoredAtOnceAndSoundOncePerHalfSecond) {
  player->CurrentPlayer.Money = 2;
  // The 2 was only set in memory, so it is the grant of nothing that stores it and refreshes the
  // text.
  player->GainCoins(0);
  EXPECT_EQ(DataAccess::GetPlayerData().Money, 2);
  EXPECT_EQ(control->PlayerMoneyText->Value, "00002");
  ASSERT_TRUE(KestrinAudio::Instance()->GainCoins) << "the coin sound is packaged";
  // 0.64 seconds, longer than the gap between two coin sounds, so a wrongly queued one would be
  // heard.
  Frames(40);
  EXPECT_EQ(CoinSounds(), 0);

  player->GainCoins(3);
  EXPECT_EQ(DataAccess::GetPlayerData().Money, 5);
  EXPECT_EQ(control->PlayerMoneyText->Value, "00005");
  Frames(2);
  EXPECT_EQ(CoinSounds(), 1);
  // 0.5 / 0.016 is 31.25, cut to 31; the extra frame makes 32 steps or 0.512 seconds, just past
  // the half second.
  Frames(static_cast<int>(0.5 / kStep) + 1);
  EXPECT_EQ(CoinSounds(), 2);
  // Three coins make three sounds, and another 1.6 seconds bring no fourth.
  Frames(100);
  EXPECT_EQ(CoinSounds(), 3);

  // Padded with zeros to five digits; longer amounts are shown whole.
  EXPECT_EQ(PlayerControl::MoneyText(7), "00007");
  EXPECT_EQ(PlayerControl::MoneyText(123456), "123456");
}

TEST_F(ProgressionTest, GrantsThroughTheOneRecordAreNeverLost) {
  // A purchase changes the shared record and stores it; the coins granted before stay.
  PlayerData before = DataAccess::GetPlayerData();
  player->GainCoins(10);
  player->CurrentPlayer.Money -= 4;
  player->SavePlayer();
  player->GainXP(30);
  // Gives the bar 4.8 seconds before the record is read, so a late write of an older copy would
  // show up below.
  Frames(300);
  PlayerData stored = DataAccess::GetPlayerData();
  // 10 granted less 4 spent.
  EXPECT_EQ(stored.Money, before.Money + 6);
  EXPECT_EQ(stored.XP, before.XP + 30);
}

TEST_F(ProgressionTest, CoinsAndXPNeverWrapAndAStoredValueIsNeverWrittenBackChanged) {
  struct Case {
    const char* stored;  // the Money and XP columns as the file holds them (SQL)
    int64_t read;        // what the game reads
    const char* shown;   // the coin read-out
    int64_t afterGrant;  // stored after a grant of 1 coin and 1 XP
  } cases[] = {
      {"2147483647", 2147483647, "2147483647", 2147483648},
      {"5000000000", 5000000000, "5000000000", 5000000001},
      {"9223372036854775807", INT64_MAX, "9223372036854775807", INT64_MAX},
      {"1e30", INT64_MAX, "9223372036854775807", INT64_MAX},
      {"-5", 0, "00000", 1},
      {"'lots'", 0, "00000", 1},
  };
  // The first row steps past the 32-bit limit, while a value at the 64-bit limit stays there
  // instead of turning negative. Negative numbers and text read as 0, so a grant of 1 leaves 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    {
      // The inner block closes this connection before the manager reads the record again.
      Connection db(DataAccess::databasePath);
      // The value goes in as an SQL literal, so the columns can be handed a real number or a text
      // as well as an integer.
      db.Execute(std::string("UPDATE [Players] SET Money = ") + c.stored + ", XP = " + c.stored + " WHERE PlayerId = 1;");
    }
    player->ReloadPlayer();
    EXPECT_EQ(player->CurrentPlayer.Money, c.read);
    EXPECT_EQ(player->CurrentPlayer.XP, c.read);
    EXPECT_EQ(control->PlayerMoneyText->Value, c.shown);
    player->GainCoins(1);
    // The XP was not touched by the coin grant: it goes back as it was read.
    EXPECT_EQ(DataAccess::GetPlayerData().XP, c.read);
    player->GainXP(1);
    Frames(200);
    PlayerData stored = DataAccess::GetPlayerData();
    EXPECT_EQ(stored.Money, c.afterGrant);
    EXPECT_EQ(stored.XP, c.afterGrant);
  }
}

TEST_F(ProgressionTest, StatisticsCountAtOnceButTotalsWaitForTheNextLoad) {
  StatisticsManager* stats = StatisticsManager::Instance();
  stats->Init();
  EXPECT_EQ(stats->HolesPlayed, 0);
  // With no holes played there is nothing to divide by, and the text must still be a number.
  EXPECT_EQ(stats->AverageThrowsText(), "0.00");

  for (const char* name : {"HOLERESULT_ACES", "HOLERESULT_BIRDIES", "HOLERESULT_BOGEYS", "THROWS_OB", "THROWS_DRIVES",
                           "THROWS_DRIVES", "THROWS_APPROACHES", "THROWS_PUTTS"})
    stats->Increment(name);
  EXPECT_EQ(stats->HoleResultAces, 1);
  EXPECT_EQ(stats->ThrowsDrives, 2);
  EXPECT_EQ(stats->HolesPlayed, 0) << "totals keep the last load";
  EXPECT_EQ(Scalar("SELECT StatisticsValue FROM Statistics WHERE StatisticsName = 'THROWS_DRIVES';"), "2");

  stats->HoleResultAces = 0;  // the database is the authority
  stats->Init();
  EXPECT_EQ(stats->HoleResultAces, 1);
  EXPECT_EQ(stats->HolesPlayed, 3);
  // One out of bounds, two drives, one approach and one putt; over three holes that is 5 / 3 =
  // 1.67.
  EXPECT_EQ(stats->ThrowsTotal, 5);
  EXPECT_EQ(stats->AverageThrowsText(), "1.67");
  EXPECT_THROW(stats->Increment("NO_SUCH_COUNTER"), Error);
}

TEST_F(ProgressionTest, AStatisticThatIsNoWholeNumberReadsAsZero) {
  StatisticsManager* stats = StatisticsManager::Instance();
  for (const char* text : {"abc", "", "1.5", "12x"}) {
    SCOPED_TRACE(text);
    DataAccess::SaveStatistic("HOLERESULT_PARS", text);
    DataAccess::SaveStatistic("THROWS_PUTTS", "4");
    // A value that is not 0, so that the 0 expected below can only come from Init.
    stats->HoleResultPars = 9;
    EXPECT_NO_THROW(stats->Init());
    EXPECT_EQ(stats->HoleResultPars, 0);
    EXPECT_EQ(stats->ThrowsPutts, 4) << "the rows after it still load";
  }
}

TEST_F(ProgressionTest, AchievementChecksUnlockEveryReachedLevelEachTime) {
  // Gives two families an identifier for each of the five levels; the key achievement_aces_2, for
  // example, holds aces-2.
  for (const char* family : {"aces", "total_throws"})
    for (int level = 1; level <= 5; ++level)
      Settings::Override(std::string("achievement_") + family + "_" + std::to_string(level),
                         std::string(family) + "-" + std::to_string(level));
  RecordingServicesLink services;
  AchievementManager* achievements = AchievementManager::Instance();
  achievements->Services = &services;
  const auto& aces = achievements->Aces.Names;
  ASSERT_FALSE(aces[0].empty()) << "identifiers come from the settings";

  achievements->CheckAcesAchievement(1);
  EXPECT_EQ(aces[0], "aces-1");
  EXPECT_EQ(services.unlocks, std::vector<std::string>{aces[0]});
  services.unlocks.clear();
  achievements->CheckAcesAchievement(5);
  // Five aces reach the second level but not the third. The first is reported again, since the
  // manager does not hold back levels it has sent before.
  EXPECT_EQ(services.unlocks, (std::vector<std::string>{aces[0], aces[1]}));
  services.unlocks.clear();
  achievements->CheckHolesPlayedAchievement(4);
  EXPECT_TRUE(services.unlocks.empty());
  // High enough for all five levels in one check, reported in the order of the names.
  achievements->CheckTotalThrowsAchievement(100000);
  EXPECT_EQ(services.unlocks,
            (std::vector<std::string>(achievements->TotalThrows.Names.begin(), achievements->TotalThrows.Names.end())));

  achievements->Services = nullptr;
  services.unlocks.clear();
  achievements->CheckBirdiesAchievement(30);
  EXPECT_TRUE(services.unlocks.empty()) << "without the services nothing is reported";
}

}  // namespace
}  // namespace kestrin::testing

/*
 * Walks through the player, coins, settings and disc pages by pressing widgets by path, then
 * compares what the page shows with what was stored. Several tests write the data first and open
 * the page afterwards, so the page has to pick up the values on opening. Pages are left through
 * their own back buttons, because a press assumes that the widget's page is the one open. Services
 * for videos and games are installed per test and taken out again by the fixture.
 */
#include <string>
#include <vector>

#include "formulas/Utility.h"
#include "menus/MenuFixture.h"
#include "platform/render/RenderSettings.h"
#include "platform/services/GameServices.h"
#include "platform/services/RewardedAds.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiToggle.h"
#include "support/RecordingGameServices.h"

namespace kestrin::testing {
namespace {

// Starts each test on the play menu's home screen, from which the paths in the tests set out.
class PlayerPanelsTest : public MenuFixture {
 protected:
  void SetUp() override {
    MenuFixture::SetUp();
    OpenPlayMenuCanvas();
  }
  // Both services are installed through static calls, so they are cleared here to keep one test's
  // service from reaching the next.
  void TearDown() override {
    GameServices::Install(nullptr);
    RewardedAds::Install(std::shared_ptr<RewardedVideoService>());
    MenuFixture::TearDown();
  }
  // Changes the manager's own player and then saves it, so the record in memory and the stored one
  // agree. Fields other than Power and Money keep their values.
  void StorePlayer(int power, int money) {
    PlayerData& p = PlayerManager::Instance()->CurrentPlayer;
    p.Power = power;
    p.Money = money;
    PlayerManager::Instance()->SavePlayer();
  }
  // Needs the home screen in front. To call it again, go back through both pages first, as the
  // price test does at the end of each case.
  void OpenAttributes() {
    Press("Home/PlayerButton");
    Press("Player/AttributesButton");
  }
};

// Each case stores its player before the page opens and walks back home afterwards, so the next
// opening has to show the new numbers.
TEST_F(PlayerPanelsTest, AttributeButtonsShowThePriceOnlyWhenAffordableAndCapAtTwenty) {
  struct Case {
    int power, money;
    std::string text;
    bool usable;
  };
  // AttributeToCost takes the number of the point being bought, not the points already held: a
  // player with 5 pays the price of point 6, one with 19 the price of point 20.
  const int price5 = Utility::AttributeToCost(6);
  const int price20 = Utility::AttributeToCost(20);
  char two[8];
  // Prices are shown with at least two digits, so 7 would read 07. The price of point 20 is
  // compared without padding below, which fits only while it has two digits or more.
  std::snprintf(two, sizeof two, "%02d", price5);
  // The exact price is enough and one coin less is not, though the price stays readable. At 20
  // points the text turns to CAP whatever the purse holds, and 25 checks that a stored value
  // beyond the cap is treated the same way.
  const std::vector<Case> cases = {{5, price5, two, true},
                                   {5, price5 - 1, two, false},
                                   {19, price20, std::to_string(price20), true},
                                   {20, 100000, "CAP", false},
                                   {25, 100000, "CAP", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.power) + " points, " + std::to_string(c.money) + " coins");
    StorePlayer(c.power, c.money);
    OpenAttributes();
    EXPECT_EQ(Text("Attributes/Power/PriceText"), c.text);
    auto* buy = Widget<UiButton>("Attributes/Power/BuyButton");
    ASSERT_NE(buy, nullptr);
    EXPECT_EQ(buy->IsInteractable(), c.usable);
    auto* price = Widget<UiText>("Attributes/Power/PriceText");
    EXPECT_EQ(price->Color, c.usable ? player->CoinColor : player->CoinDisabledColor);
    Press("Attributes/BackButton");
    Press("Player/BackButton");
  }
}

TEST_F(PlayerPanelsTest, BuyingPointsPaysAttributeToCostAndStopsAtTheCap) {
  // Exactly the first price: the point is bought and the next price shows at once.
  StorePlayer(0, Utility::AttributeToCost(1));
  OpenAttributes();
  Press("Attributes/Power/BuyButton");
  EXPECT_TRUE(Shown("PowerConfirmation"));
  Press("PowerConfirmation/YesButton");
  EXPECT_FALSE(Shown("PowerConfirmation"));
  EXPECT_EQ(DataAccess::GetPlayerData().Power, 1);
  EXPECT_EQ(DataAccess::GetPlayerData().Money, 0);
  EXPECT_EQ(Text("Attributes/Power/ValueText"), "01");
  char next[8];
  std::snprintf(next, sizeof next, "%02d", Utility::AttributeToCost(2));
  EXPECT_EQ(Text("Attributes/Power/PriceText"), next);
  // The purchase took the whole purse, so the next point is priced but cannot be bought.
  EXPECT_FALSE(Widget<UiButton>("Attributes/Power/BuyButton")->IsInteractable());

  // Plenty of coins: the taps stop buying at 20, having paid each point's own price.
  const int purse = 100000;
  // Resets Power and Money only. Accuracy is bought next, and it must still be at 0 for the sum
  // from point 1 to the cap to match what is paid.
  StorePlayer(0, purse);
  // The page is left and opened again so that it shows the new purse; the buy button was greyed
  // for want of coins.
  Press("Attributes/BackButton");
  Press("Player/AttributesButton");
  int expectedCost = 0;
  for (int v = 1; v <= PlayerPanels::AttributeCap; ++v) expectedCost += Utility::AttributeToCost(v);
  // More rounds than the cap needs, so a button that went on selling past it would show in the
  // totals. The fixed bound also ends the loop if the button never greys.
  for (int i = 0; i < 25; ++i) {
    if (!Widget<UiButton>("Attributes/Accuracy/BuyButton")->IsInteractable()) break;
    Press("Attributes/Accuracy/BuyButton");
    Press("AccuracyConfirmation/YesButton");
  }
  PlayerData stored = DataAccess::GetPlayerData();
  EXPECT_EQ(stored.Accuracy, PlayerPanels::AttributeCap);
  EXPECT_EQ(stored.Money, purse - expectedCost);
  // The purchase has to reach both the stored record and the manager's copy; a stale copy would
  // bring the old purse back at the next SavePlayer.
  EXPECT_EQ(PlayerManager::Instance()->CurrentPlayer.Money, stored.Money) << "one player record";
  EXPECT_EQ(Text("Attributes/Accuracy/PriceText"), "CAP");
}

TEST_F(PlayerPanelsTest, StatisticsShowTheCountsAndAverageInOrder) {
  Press("Home/PlayerButton");
  // With no holes played the average has nothing to divide by and must read as zero.
  EXPECT_EQ(Text("Player/AverageThrowsText"), "0.00") << "before the first hole";
  Press("Player/StatisticsButton");
  EXPECT_EQ(Text("Stats/AverageThrowsText"), "0.00");
  Press("Stats/BackButton");

  // Holes are the sum of the results, 1 ace + 2 pars = 3. Throws are 4 drives + 3 approaches + 2
  // putts + 1 out of bounds = 10, so an out of bounds counts as a throw, and 10 / 3 is shown as
  // 3.33. Videos watched enter neither sum.
  const std::vector<std::pair<const char*, int>> rows = {
      {"HOLERESULT_ACES", 1}, {"HOLERESULT_PARS", 2}, {"THROWS_DRIVES", 4}, {"THROWS_APPROACHES", 3},
      {"THROWS_PUTTS", 2},    {"THROWS_OB", 1},       {"VIDEOS_WATCHED", 6}};
  for (auto& [key, value] : rows) DataAccess::SaveStatistic(key, std::to_string(value));
  Press("Player/StatisticsButton");
  // Three holes, ten throws.
  const std::vector<std::pair<const char*, const char*>> shown = {
      {"HolesPlayedText", "3"},      {"AcesText", "1"},   {"ParsText", "2"},        {"TotalThrowsText", "10"},
      {"AverageThrowsText", "3.33"}, {"DrivesText", "4"}, {"OutofBoundsText", "1"}, {"VideosWatchedText", "6"}};
  for (auto& [name, value] : shown) EXPECT_EQ(Text(std::string("Stats/") + name), value) << name;
  Press("Stats/BackButton");
  EXPECT_TRUE(Shown("Player/EditProfileButton"));
}

// The holes are 1 + 1 + 2 = 4 and the average 22 / 4 = 5.50. If HOLERESULT_MORE were left out, two
// holes would remain and the average would read 11.00.
TEST_F(PlayerPanelsTest, HolesOfSixAndMoreThrowsCountOnTheStatisticsPages) {
  const std::vector<std::pair<const char*, int>> rows = {
      {"HOLERESULT_PARS", 1}, {"HOLERESULT_DOUBLEBOGEYS", 1}, {"HOLERESULT_MORE", 2}, {"THROWS_DRIVES", 22}};
  for (auto& [key, value] : rows) DataAccess::SaveStatistic(key, std::to_string(value));
  Press("Home/PlayerButton");
  EXPECT_EQ(Text("Player/AverageThrowsText"), "5.50");
  Press("Player/StatisticsButton");
  EXPECT_EQ(Text("Stats/HolesPlayedText"), "4");
  EXPECT_EQ(Text("Stats/AverageThrowsText"), "5.50");
}

TEST_F(PlayerPanelsTest, TheProfileIsSavedAsTypedAndUnsetTogglesKeepTheStoredChoice) {
  Press("Home/PlayerButton");
  Press("Player/EditProfileButton");
  // The right hand and the backhand are on at first, so the taps below change both choices and a
  // save that ignored them would be noticed.
  EXPECT_TRUE(Widget<UiToggle>("EditPlayer/RightToggle")->IsOn());
  EXPECT_TRUE(Widget<UiToggle>("EditPlayer/BackhandToggle")->IsOn());
  auto* name = Widget<UiInputField>("EditPlayer/NameInput");
  // Emptied first so that the name ends up as exactly what is typed; the press then points the
  // typing at this field.
  name->SetText("");
  Press("EditPlayer/NameInput");
  Ui::TextInput("Kestrel Ace");
  Press("EditPlayer/LeftToggle");
  Press("EditPlayer/SidearmToggle");
  Press("EditPlayer/SaveButton");
  PlayerData stored = DataAccess::GetPlayerData();
  EXPECT_EQ(stored.Name, "Kestrel Ace");
  EXPECT_EQ(stored.Handedness, 1);
  EXPECT_EQ(stored.PreferredThrow, 1);
  EXPECT_EQ(Text("Player/NameText"), "Kestrel Ace");
  EXPECT_EQ(Text("Player/HandednessText"), "Left");
  EXPECT_EQ(Text("Player/PreferredThrowText"), "Sidearm");

  // No toggle on: the stored choice stays.
  Press("Player/EditProfileButton");
  // Cleared without raising the toggles' change events, so no handler reacts while all four go
  // off. The stored 1s differ from the choices the page first opened with, so a save that fell
  // back to those would fail here.
  for (const char* t : {"LeftToggle", "RightToggle", "BackhandToggle", "SidearmToggle"})
    Widget<UiToggle>(std::string("EditPlayer/") + t)->SetIsOnWithoutNotify(false);
  Press("EditPlayer/SaveButton");
  EXPECT_EQ(DataAccess::GetPlayerData().Handedness, 1);
  EXPECT_EQ(DataAccess::GetPlayerData().PreferredThrow, 1);
}

// A video service that pays, beside the test that needs it.
class PayingVideos : public RewardedVideoService {
 public:
  // Loads at once, so OnLoaded handlers run before this call returns. The flag is set before the
  // event so that a handler asking IsLoaded already gets true.
  void Load(const std::string&, const std::vector<std::string>&) override {
    loaded = true;
    OnLoaded.Raise();
  }
  bool IsLoaded() const override { return loaded; }
  // Plays the whole video inside one call. The reward comes before the close, so a listener can
  // tell at OnClosed whether the video paid. The loaded flag drops first: each showing needs a new
  // Load, even one started from a handler.
  void Show() override {
    loaded = false;
    OnOpening.Raise();
    OnStarted.Raise();
    if (pays) OnRewarded.Raise(1, "coins");
    OnClosed.Raise();
  }
  // When false, only the reward event is left out; opening, start and close are still raised.
  bool pays = true;

 private:
  bool loaded = false;
};

std::shared_ptr<PayingVideos> ClosedEarly() {
  auto videos = std::make_shared<PayingVideos>();
  videos->pays = false;
  return videos;
}

TEST_F(PlayerPanelsTest, RewardedVideosPayFiveCoinsOnlyWhenTheServiceRewards) {
  struct Case {
    const char* service;
    std::shared_ptr<RewardedVideoService> videos;
    // Increases over the values before the case, not totals.
    int coins, watched;
    const char* status;  // what the page says after the tap
  };
  const std::vector<Case> cases = {
      {"null", nullptr, 0, 0, "No video to watch right now. There is no advertising service on this device."},
      {"paying", std::make_shared<PayingVideos>(), 5, 1, ""},
      {"closed early", ClosedEarly(), 0, 0, "The video was closed before its end: no coins this time."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service);
    // Replaces the service of the case before. The first case installs a null pointer, which
    // stands for a device without advertising.
    RewardedAds::Install(c.videos);
    // Coins and the watched count carry over from case to case, so both are read afresh and only
    // the difference is checked.
    int money = DataAccess::GetPlayerData().Money;
    int watched = std::stoi(StoredStatistic("VIDEOS_WATCHED"));
    Press("Global/PlayerSummary/GetCoinsButton");
    // PayingVideos raises its events within the tap, so the outcome can be checked straight away
    // without running frames.
    Press("GetCoins/WatchVideoButton");
    EXPECT_FALSE(Shown("AdScreen")) << "the cover goes when the video ends";
    EXPECT_EQ(DataAccess::GetPlayerData().Money, money + c.coins);
    EXPECT_EQ(std::stoi(StoredStatistic("VIDEOS_WATCHED")), watched + c.watched);
    // Has to be down again after each case: left up by the paying video, it could make the one
    // closed early look paid.
    EXPECT_FALSE(player->AdSuccess);
    EXPECT_EQ(Text("GetCoins/StatusText"), c.status);
    EXPECT_FALSE(Widget<UiButton>("GetCoins/SurveyButton")->IsInteractable()) << "no survey service, no survey";
    Press("GetCoins/BackButton");
    EXPECT_EQ(Text("GetCoins/StatusText"), "") << "a new visit starts with no old news";
  }
}

TEST_F(PlayerPanelsTest, TheGameServicesSwitchIsStoredSignsOutOrInAndGreyedButtonsSayTheServicesAreOff) {
  auto services = std::make_shared<RecordingGameServices>();
  // Signed out from the start, so that switching the services on has a reason to ask for a
  // sign-in.
  services->signedIn = false;
  GameServices::Install(services);
  Press("Home/SettingsButton");
  Press("Settings/GameServicesButton");
  EXPECT_TRUE(Shown("GameServices/DisableButton"));
  EXPECT_FALSE(Shown("GameServices/EnableButton"));

  Press("GameServices/DisableButton");
  EXPECT_EQ(StoredOption("DISABLE_GAME_SERVICES"), "True");
  EXPECT_TRUE(OptionsManager::Instance()->DisableGameServices);
  // The sign-out is sent although the service already reports nobody signed in.
  EXPECT_EQ(services->Ids("sign-out").size(), 1u);
  // Greyed, yet a press says the services are off and offers to switch them on.
  for (const char* b : {"AchievementsButton", "LeaderboardsButton", "SavedGamesButton"}) {
    EXPECT_EQ(Widget<UiText>(std::string("GameServices/") + b + "/Text")->Color, settings->DisabledColor) << b;
    Press(std::string("GameServices/") + b);
    EXPECT_TRUE(Shown("GameServicesConnect/Box/Message")) << b;
    EXPECT_NE(Text("GameServicesConnect/Box/Message").find("switched off"), std::string::npos) << b;
    Press("GameServicesConnect/Box/NoButton");
    EXPECT_FALSE(Shown("GameServicesConnect")) << b;
  }
  // The record covers the whole test so far, so this also shows that opening the page and refusing
  // the three offers asked for no sign-in.
  EXPECT_EQ(services->Ids("sign-in").size(), 0u) << "asking while off signs nobody in";
  EXPECT_TRUE(Shown("GameServices/EnableButton"));

  Press("GameServices/EnableButton");
  EXPECT_EQ(StoredOption("DISABLE_GAME_SERVICES"), "False");
  EXPECT_EQ(services->Ids("sign-in").size(), 1u) << "signs in when not signed in";
  EXPECT_TRUE(Widget<UiButton>("GameServices/SavedGamesButton")->IsInteractable());
}

// The schema has no row for the quality: the first press adds it, later ones change it, and a
// new start reads it back and draws with it.
TEST_F(PlayerPanelsTest, TheGraphicsEntryCyclesTheQualityStoresItAndTheRendererTakesIt) {
  Press("Home/SettingsButton");
  EXPECT_EQ(Widget<UiButton>("Settings/GraphicsButton")->Label, "Graphics: High");
  // High is shown before any row exists, so it is what applies when nothing is stored.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Options] WHERE [OptionName] = 'GRAPHICS_QUALITY';"), "0");
  // One press per entry, starting from High: Low, Medium, High and then Low again. The fourth
  // press proves the wrap and leaves Low stored for the restart below.
  const std::pair<const char*, GraphicsQuality> steps[] = {
      {"Low", GraphicsQuality::Low}, {"Medium", GraphicsQuality::Medium}, {"High", GraphicsQuality::High},
      {"Low", GraphicsQuality::Low}};
  for (auto& [name, quality] : steps) {
    SCOPED_TRACE(name);
    Press("Settings/GraphicsButton");
    EXPECT_EQ(Widget<UiButton>("Settings/GraphicsButton")->Label, std::string("Graphics: ") + name);
    EXPECT_EQ(StoredOption("GRAPHICS_QUALITY"), std::to_string(static_cast<int>(quality)));
    EXPECT_EQ(RenderSettings::Quality(), quality);
  }
  // Four presses leave a single row, so the later ones changed it instead of adding more.
  EXPECT_EQ(Scalar("SELECT COUNT(*) FROM [Options] WHERE [OptionName] = 'GRAPHICS_QUALITY';"), "1");
  // Renderer and manager are both moved away from the stored Low. Only an Init that reads the row
  // and passes it on can bring them back to 0 and Low.
  RenderSettings::SetQuality(GraphicsQuality::High);
  OptionsManager::Instance()->GraphicsQuality = 2;
  OptionsManager::Instance()->Init();
  EXPECT_EQ(OptionsManager::Instance()->GraphicsQuality, 0);
  EXPECT_EQ(RenderSettings::Quality(), GraphicsQuality::Low);
}

TEST_F(PlayerPanelsTest, AClosedTooltipStaysClosedAndTheSettingsSwitchTurnsTooltipsOff) {
  using Tooltip = SettingsPanels::Tooltip;
  // Ties each tooltip to its panel, its stored option and the manager's flag, given as a pointer
  // to member so that one loop can check them all.
  const std::vector<std::tuple<Tooltip, const char*, const char*, bool OptionsManager::*>> tips = {
      {Tooltip::GameMode, "TooltipGameMode", "TOOLTIP_SHOWN_GAME_MODE", &OptionsManager::TooltipShownGameMode},
      {Tooltip::Biomes, "TooltipBiomes", "TOOLTIP_SHOWN_BIOMES", &OptionsManager::TooltipShownBiomes},
      {Tooltip::Courses, "TooltipCourses", "TOOLTIP_SHOWN_COURSES", &OptionsManager::TooltipShownCourses},
      {Tooltip::TeePin, "TooltipTeePin", "TOOLTIP_SHOWN_TEEPIN", &OptionsManager::TooltipShownTeePin}};
  for (auto& [tooltip, panel, key, field] : tips) {
    SCOPED_TRACE(panel);
    settings->OpenTooltip(tooltip);
    EXPECT_TRUE(Shown(panel));
    Press(std::string(panel) + "/NoButton");
    EXPECT_FALSE(Shown(panel));
    // Stored in lower case, unlike DISABLE_GAME_SERVICES with its True and False. The comparison
    // is exact, so the spelling is part of what is kept.
    EXPECT_EQ(StoredOption(key), "true");
    EXPECT_TRUE(OptionsManager::Instance()->*field);
  }
  // The settings' switch offers the action that applies in each state, and Yes makes it.
  struct Switch {
    // The value of ShowTooltips when the question opens; pressing Yes must turn it round.
    bool before;
    const char* question;
    const char* yes;
    const char* stored;
  };
  const Switch switches[] = {{true, "Switch the tooltips off?", "Switch Off", "false"},
                             {false, "Switch them on?", "Switch On", "true"}};
  Press("Home/SettingsButton");
  for (const Switch& c : switches) {
    SCOPED_TRACE(c.yes);
    // Set in memory only, so the stored value checked below has to come from the press on Yes.
    OptionsManager::Instance()->ShowTooltips = c.before;
    Press("Settings/TooltipsButton");
    EXPECT_NE(Text("DisableTooltips/Box/Message").find(c.question), std::string::npos)
        << Text("DisableTooltips/Box/Message");
    EXPECT_EQ(Text("DisableTooltips/Box/YesButton"), c.yes);
    Press("DisableTooltips/YesButton");
    EXPECT_EQ(StoredOption("SHOW_TOOLTIPS"), c.stored);
    EXPECT_EQ(OptionsManager::Instance()->ShowTooltips, !c.before);
    EXPECT_FALSE(Shown("DisableTooltips"));
  }
}

}  // namespace
}  // namespace kestrin::testing

namespace kestrin::testing {
namespace {

// Both panels open from the discs page and must hand back to it: its own back button is pressed
// after the panel has closed, and the home screen has to be there for the next round.
TEST_F(PlayerPanelsTest, TheDiscsPageOpensTheBagAndTheShopAndTheirBackButtonsCloseThem) {
  for (auto [opener, panel] :
       {std::pair{"Discs/MyBagButton", "MyDiscsPanel"}, std::pair{"Discs/ProShopButton", "ProShopMoldsPanel"}}) {
    SCOPED_TRACE(panel);
    Press("Home/DiscsButton");
    Press(opener);
    EXPECT_TRUE(Shown(panel));
    Press(std::string(panel) + "/BackButton");
    EXPECT_FALSE(Shown(panel));
    Press("Discs/BackButton");
    EXPECT_TRUE(Shown("Home/PlayButton"));
  }
}

}  // namespace
}  // namespace kestrin::testing

/*
 * Fills and switches the player's panels: profile, attributes, statistics, discs, shop, coins, FAQ
 * and welcome pages. They work on the one CurrentPlayer held by PlayerManager; edits are written
 * into it, saved, and then shown by RefreshPlayerData, which reloads the player first, so saving
 * has to come before it. Attribute prices depend on the coins and are worked out again when
 * OnCoinsShown fires, between Start and OnDestroy. A rewarded video runs through two events:
 * success only sets AdSuccess, and the end pays the coins or explains why there are none.
 */
#include "menus/PlayerPanels.h"

#include <cstdio>

#include "audio/KestrinAudio.h"
#include "core/LogManager.h"
#include "audio/MenuSounds.h"
#include "formulas/Utility.h"
#include "menus/MenuFlowMapper.h"
#include "options/OptionsManager.h"
#include "persistence/PlayRecords.h"
#include "platform/SceneObject.h"
#include "platform/Settings.h"
#include "platform/WebAddress.h"
#include "services/AdsManager.h"
#include "services/SurveyManager.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiHandles.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiToggle.h"
#include "progression/AchievementManager.h"
#include "progression/PlayerManager.h"
#include "progression/StatisticsManager.h"

namespace kestrin {

namespace {
// Pads to at least two digits: 7 becomes "07" and 100 stays "100". The buffer has room for any
// 32-bit int with its sign.
std::string TwoDigits(int value) {
  char text[16];
  std::snprintf(text, sizeof text, "%02d", value);
  return text;
}
// Returns a reference to the shared player, so a change through it is a change to the live data
// and still needs SavePlayer to be stored.
PlayerData& Player() { return PlayerManager::Instance()->CurrentPlayer; }
// Gives write access to the field that AttributeValue reads. The two switches must agree, and a
// new attribute without a case would fall to Power in both.
int& AttributeField(PlayerData& player, PlayerPanels::Attribute attribute) {
  switch (attribute) {
    case PlayerPanels::Attribute::Accuracy:
      return player.Accuracy;
    case PlayerPanels::Attribute::Putting:
      return player.Putting;
    default:
      return player.Power;
  }
}
constexpr PlayerPanels::Attribute kAttributes[] = {PlayerPanels::Attribute::Power, PlayerPanels::Attribute::Accuracy,
                                                   PlayerPanels::Attribute::Putting};
}  // namespace

// The order is a contract with the values array in RefreshPlayerStatistics: label and value at the
// same index belong together, such as "Average Throws" and AverageThrowsText at index 8.
const std::array<const char*, 14>& PlayerPanels::StatisticsLabels() {
  static const std::array<const char*, 14> labels = {
      "Holes Played", "Aces",           "Birdies", "Pars",       "Bogeys", "Double Bogeys", "Worse",
      "Total Throws", "Average Throws", "Drives",  "Approaches", "Putts",  "Out of Bounds", "Videos Watched"};
  return labels;
}

int PlayerPanels::AttributeValue(const PlayerData& player, Attribute attribute) {
  switch (attribute) {
    case Attribute::Accuracy:
      return player.Accuracy;
    case Attribute::Putting:
      return player.Putting;
    default:
      return player.Power;
  }
}

std::string PlayerPanels::AttributeName(Attribute attribute) {
  switch (attribute) {
    case Attribute::Accuracy:
      return "Accuracy";
    case Attribute::Putting:
      return "Putting";
    default:
      return "Power";
  }
}

// Reloads the player before showing anything, so changes not yet saved must not be pending when it
// is called. Each attribute goes to two texts, the summary and the attributes panel.
void PlayerPanels::RefreshPlayerData() {
  PlayerManager::Instance()->ReloadPlayer();
  const PlayerData& p = Player();
  SetText(PlayerNameText, p.Name);
  for (auto* t : {&PowerText, &PlayerAttributesPowerText}) SetText(*t, TwoDigits(p.Power));
  for (auto* t : {&AccuracyText, &PlayerAttributesAccuracyText}) SetText(*t, TwoDigits(p.Accuracy));
  for (auto* t : {&PuttingText, &PlayerAttributesPuttingText}) SetText(*t, TwoDigits(p.Putting));
  // 1 means left-handed and any other value shows as right; the throw below works the same way
  // with 1 for sidearm. OpenEditPlayer picks its toggles by the same test.
  SetText(HandednessText, p.Handedness == 1 ? "Left" : "Right");
  SetText(PreferredThrowText, p.PreferredThrow == 1 ? "Sidearm" : "Backhand");

  StatisticsManager* stats = StatisticsManager::Instance();
  // The statistics are initialised again before they are read, as in RefreshPlayerStatistics.
  stats->Init();
  SetText(StatisticsSummaryHolesPlayedText, std::to_string(stats->HolesPlayed));
  SetText(StatisticsSummaryAverageThrowsText, stats->AverageThrowsText());
}

// Copies the player into the input and toggles without raising their change events, so filling the
// form does not count as an edit.
void PlayerPanels::OpenEditPlayer() {
  MenuSounds::Click();
  const PlayerData& p = Player();
  if (UiInputField* name = EditPlayerName.Get()) name->SetTextWithoutNotify(p.Name);
  for (auto* t :
       {&HandednessLeftToggle, &HandednessRightToggle, &PreferredThrowBackhandToggle, &PreferredThrowSidearmToggle})
    if (UiToggle* toggle = t->Get()) toggle->SetIsOnWithoutNotify(false);
  // All four toggles were cleared first, so exactly one choice per pair is turned on here, where
  // its toggle exists.
  if (UiToggle* t = (p.Handedness == 1 ? HandednessLeftToggle : HandednessRightToggle).Get())
    t->SetIsOnWithoutNotify(true);
  if (UiToggle* t = (p.PreferredThrow == 1 ? PreferredThrowSidearmToggle : PreferredThrowBackhandToggle).Get())
    t->SetIsOnWithoutNotify(true);
  Show(EditPlayerPanel, true);
}

// Closing is what applies the edits; there is no separate cancel path in this method.
void PlayerPanels::CloseEditPlayer() {
  MenuSounds::Click();
  PlayerData& p = Player();
  if (UiInputField* name = EditPlayerName.Get()) p.Name = name->Text();
  // A missing toggle counts as off. If neither toggle of a pair is on, the player keeps the
  // earlier value.
  auto on = [](const Handle<UiToggle>& t) { return t.Get() && t.Get()->IsOn(); };
  if (on(HandednessLeftToggle))
    p.Handedness = 1;
  else if (on(HandednessRightToggle))
    p.Handedness = 0;
  if (on(PreferredThrowBackhandToggle))
    p.PreferredThrow = 0;
  else if (on(PreferredThrowSidearmToggle))
    p.PreferredThrow = 1;
  // Saved before RefreshPlayerData, which reloads the player and could otherwise bring back the
  // old values.
  PlayerManager::Instance()->SavePlayer();
  RefreshPlayerData();
  Show(EditPlayerPanel, false);
}

// Works out for each attribute whether the next point can be bought, and sets the row's text,
// button and colors from that one answer.
void PlayerPanels::RefreshEditPlayerAttributeButtons() {
  const PlayerData& p = Player();
  for (Attribute a : kAttributes) {
    // The enum value is the row index, so the order of AttributeRows has to follow the enum.
    const AttributeRow& row = AttributeRows[static_cast<size_t>(a)];
    int value = AttributeValue(p, a);
    // The price is that of the level to be reached: at 41 the row shows the cost of 42.
    int price = Utility::AttributeToCost(value + 1);
    bool capped = value >= AttributeCap;
    // Coins equal to the price are enough. At the cap the button is off however many coins there
    // are, and its text reads "CAP" instead of a price.
    bool usable = !capped && p.Money >= price;
    SetText(row.ValueText, TwoDigits(value));
    SetText(row.ButtonText, capped ? "CAP" : TwoDigits(price));
    if (UiButton* b = row.Button.Get()) b->Interactable = usable;
    vec4 color = usable ? CoinColor : CoinDisabledColor;
    if (UiText* t = row.ButtonText.Get()) t->Color = color;
    if (UiImage* i = row.CoinImage.Get()) i->Color = color;
  }
}

void PlayerPanels::OpenEditPlayerAttributes() {
  MenuSounds::Click();
  RefreshEditPlayerAttributeButtons();
  Show(EditPlayerAttributesPanel, true);
}

void PlayerPanels::CloseEditPlayerAttributes() {
  MenuSounds::Click();
  Show(EditPlayerAttributesPanel, false);
  // Brings the summary texts up to date with the player as stored.
  RefreshPlayerData();
}

// Prices are refreshed before MenuFlowMapper is asked to open its panel. Without a mapper no panel
// opens.
void PlayerPanels::OpenPlayerAttributes() {
  MenuSounds::Click();
  RefreshEditPlayerAttributeButtons();
  if (MenuFlowMapper* flow = MenuFlow.Get()) flow->OpenPlayerAttributesPanel();
}

void PlayerPanels::ClosePlayerAttributes() {
  MenuSounds::Bad();
  if (MenuFlowMapper* flow = MenuFlow.Get()) flow->ClosePlayerAttributesPanel();
}

void PlayerPanels::OpenAttributePurchaseConfirmation(Attribute attribute) {
  MenuSounds::Click();
  Show(AttributeRows[static_cast<size_t>(attribute)].ConfirmationPanel, true);
}

void PlayerPanels::CloseAttributePurchaseConfirmation(Attribute attribute) {
  MenuSounds::Bad();
  Show(AttributeRows[static_cast<size_t>(attribute)].ConfirmationPanel, false);
}

// Raises one attribute by a point and takes its price, then saves and refreshes both the player
// texts and the prices of the next level.
void PlayerPanels::UpgradeAttribute(Attribute attribute) {
  MenuSounds::Purchase();
  PlayerData& p = Player();
  int& value = AttributeField(p, attribute);
  // Must come before the increment: going from 41 to 42 costs the price of 42, and computed
  // afterwards it would be that of 43.
  int price = Utility::AttributeToCost(value + 1);
  value += 1;
  p.Money -= price;
  // value and p refer to the live player, so this one save stores the new point and the coins
  // together, ahead of the reload in RefreshPlayerData.
  PlayerManager::Instance()->SavePlayer();
  RefreshPlayerData();
  RefreshEditPlayerAttributeButtons();
  Show(AttributeRows[static_cast<size_t>(attribute)].ConfirmationPanel, false);
}

void PlayerPanels::RefreshPlayerStatistics() {
  StatisticsManager& s = *StatisticsManager::Instance();
  s.Init();
  const std::string values[14] = {
      std::to_string(s.HolesPlayed),    std::to_string(s.HoleResultAces),   std::to_string(s.HoleResultBirdies),
      std::to_string(s.HoleResultPars), std::to_string(s.HoleResultBogeys), std::to_string(s.HoleResultDoubleBogeys),
      std::to_string(s.HoleResultMore), std::to_string(s.ThrowsTotal),      s.AverageThrowsText(),
      std::to_string(s.ThrowsDrives),   std::to_string(s.ThrowsApproaches), std::to_string(s.ThrowsPutts),
      std::to_string(s.ThrowsOB),       std::to_string(s.VideosWatched)};
  // The loop runs over the texts, not the values, so StatisticsTexts may not grow beyond 14
  // without more values here and more labels in StatisticsLabels.
  for (size_t i = 0; i < StatisticsTexts.size(); ++i) SetText(StatisticsTexts[i], values[i]);
}

void PlayerPanels::OpenPlayerStatistics() {
  MenuSounds::Click();
  RefreshPlayerStatistics();
  if (MenuFlowMapper* flow = MenuFlow.Get()) flow->OpenStatsPanel();
}

void PlayerPanels::ClosePlayerStatistics() {
  MenuSounds::Bad();
  if (MenuFlowMapper* flow = MenuFlow.Get()) flow->CloseStatsPanel();
}

// The discs are loaded before the panel is shown, and CloseMyDiscs hides it before unloading, so
// the panel is not on screen without its contents. Both callbacks are optional.
void PlayerPanels::OpenMyDiscs() {
  MenuSounds::Click();
  if (LoadMyDiscs) LoadMyDiscs();
  Show(MyDiscsPanel, true);
}

void PlayerPanels::CloseMyDiscs() {
  MenuSounds::Bad();
  Show(MyDiscsPanel, false);
  if (UnloadMyDiscs) UnloadMyDiscs();
}

void PlayerPanels::OpenProShopMolds() {
  MenuSounds::Click();
  if (LoadProShopMolds) LoadProShopMolds();
  Show(ProShopMoldsPanel, true);
}

// Hides first and unloads second, the reverse of opening.
void PlayerPanels::CloseProShopMolds() {
  MenuSounds::Bad();
  Show(ProShopMoldsPanel, false);
  if (UnloadProShopMolds) UnloadProShopMolds();
}

void PlayerPanels::CloseProShopStack() {
  MenuSounds::Bad();
  Show(ProShopPanel, false);
  if (UnloadProShopStack) UnloadProShopStack();
}

// The play menu and the coin page take each other's place; closing swaps them back and reloads the
// player.
void PlayerPanels::OpenPurchaseCurrencyPanel() {
  MenuSounds::Click();
  Show(PlayMenuPanel, false);
  Show(PurchaseCurrencyPanel, true);
}

void PlayerPanels::ClosePurchaseCurrencyPanel() {
  MenuSounds::Bad();
  Show(PlayMenuPanel, true);
  Show(PurchaseCurrencyPanel, false);
  RefreshPlayerData();
}

// Clears the last outcome and message, then listens for both ad events before asking for the
// video, so an event raised during the request is not missed.
void PlayerPanels::ShowRewardedAd() {
  AdSuccess = false;
  SetText(CoinsStatusText, "");
  Show(AdScreenPanel, true);
  AdsManager* ads = AdsManager::Instance();
  // Earlier handlers go first. Adding again would overwrite their tokens, and the old pair could
  // then no longer be removed.
  DropAdHandlers();
  rewardedToken = ads->OnRewardedAdSuccess.Add([this] { RewardedAdSuccess(); });
  endedToken = ads->OnRewardedAdEnded.Add([this] { RewardedAdEnded(); });
  adHandlers = true;
  ads->RequestRewardBasedVideo();
}

// Only notes that the reward was earned; the coins wait for RewardedAdEnded.
void PlayerPanels::RewardedAdSuccess() {
  LogManager::Write("RewardedAdSuccess");
  AdSuccess = true;
}

// Ends the video in either case: the handlers are dropped, the ad screen is hidden, and AdSuccess
// decides between the reward and a message.
void PlayerPanels::RewardedAdEnded() {
  LogManager::Write(std::string("RewardedAdEnded: AdSuccess:") + (AdSuccess ? "True" : "False"));
  DropAdHandlers();
  if (AdSuccess) {
    // Cleared before the reward is given, so one success pays its 5 coins once.
    AdSuccess = false;
    PlayerManager::Instance()->GainCoins(5);
    Show(PurchaseCurrencyPanel, true);
    int watched = StatisticsManager::Instance()->Increment("VIDEOS_WATCHED");
    if (AchievementManager::ChecksEnabled()) AchievementManager::Instance()->CheckVideosWatchedAchievement(watched);
    RefreshPlayerData();
  } else {
    // A tap that brings no video says why instead of leaving the page as it was.
    const std::string& why = AdsManager::Instance()->LastFailure;
    // An empty LastFailure is taken to mean that the video was closed early; otherwise its text
    // follows the general message.
    SetText(CoinsStatusText, why.empty() ? "The video was closed before its end: no coins this time."
                                         : "No video to watch right now. " + why);
  }
  Show(AdScreenPanel, false);
}

// May be called at any time and repeatedly, since adHandlers tells whether there is anything to
// remove. Instantiated is asked first so that teardown does not call Instance on a manager that
// does not exist.
void PlayerPanels::DropAdHandlers() {
  if (!adHandlers) return;
  if (AdsManager* ads = AdsManager::Instantiated() ? AdsManager::Instance() : nullptr) {
    ads->OnRewardedAdSuccess.Remove(rewardedToken);
    ads->OnRewardedAdEnded.Remove(endedToken);
  }
  adHandlers = false;
}

// The attribute prices are weighed again whenever the coins shown change (the shop, a reward).
void PlayerPanels::Start() {
  // The source is remembered so that OnDestroy removes the handler from the same manager, or finds
  // an empty handle if that manager is gone.
  coinsSource = PlayerManager::Instance();
  if (coinsSource) coinsToken = coinsSource->OnCoinsShown.Add([this](int) { RefreshEditPlayerAttributeButtons(); });
}

// Both kinds of handler capture this, so they have to be removed before the object goes away.
void PlayerPanels::OnDestroy() {
  DropAdHandlers();
  if (PlayerManager* players = coinsSource.Get()) players->OnCoinsShown.Remove(coinsToken);
}

void PlayerPanels::ShowSurvey() { SurveyManager::Instance()->ShowSurvey(); }

void PlayerPanels::OpenKestrinFAQPanel() {
  MenuSounds::Click();
  Show(KestrinFAQPanel, true);
}

void PlayerPanels::CloseKestrinFAQPanel() {
  MenuSounds::Bad();
  Show(KestrinFAQPanel, false);
}

void PlayerPanels::OpenKestrinFAQSite() { WebAddress::Open(Settings::Get("faq_page")); }

// The two welcome pages exclude each other: opening one hides the other, while closing hides only
// its own page.
void PlayerPanels::OpenWelcomePanel1() {
  MenuSounds::Click();
  Show(WelcomePanel1, true);
  Show(WelcomePanel2, false);
}

void PlayerPanels::CloseWelcomePanel1() {
  MenuSounds::Bad();
  Show(WelcomePanel1, false);
}

void PlayerPanels::OpenWelcomePanel2() {
  MenuSounds::Click();
  Show(WelcomePanel1, false);
  Show(WelcomePanel2, true);
}

void PlayerPanels::CloseWelcomePanel2() {
  MenuSounds::Bad();
  Show(WelcomePanel2, false);
}

}  // namespace kestrin

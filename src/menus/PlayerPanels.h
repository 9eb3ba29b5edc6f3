#pragma once
// The player's side of the play menu: the profile (name, handedness, preferred throw), buying
// attribute points with coins, the statistics page, the openers of the disc bag and the pro
// shop, the coins page with the rewarded video, the FAQ and the welcome pages. Everything reads
// and changes PlayerManager's one player record.
#include <array>
#include <functional>
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace kestrin {

class MenuFlowMapper;
class PlayerData;
class PlayerManager;
class UiButton;
class UiImage;
class UiInputField;
class UiText;
class UiToggle;

class PlayerPanels : public Component {
 public:
  // Points bought per attribute stop here.
  static constexpr int AttributeCap = 20;
  enum class Attribute { Power, Accuracy, Putting };

  struct AttributeRow {
    Handle<UiText> ValueText;   // EditPlayerAttributes<Name>Text
    Handle<UiButton> Button;    // EditPlayerAttributes<Name>Button
    Handle<UiText> ButtonText;  // its price
    Handle<UiImage> CoinImage;  // its coin
    Handle<SceneObject> ConfirmationPanel;
  };

  Handle<MenuFlowMapper> MenuFlow;
  vec4 CoinColor{1.0f, 0.84f, 0.25f, 1};
  vec4 CoinDisabledColor{0.5f, 0.5f, 0.5f, 1};

  // Profile.
  Handle<SceneObject> EditPlayerPanel;
  Handle<UiInputField> EditPlayerName;
  Handle<UiToggle> HandednessLeftToggle, HandednessRightToggle, PreferredThrowBackhandToggle,
      PreferredThrowSidearmToggle;
  Handle<UiText> PlayerNameText, PowerText, AccuracyText, PuttingText, PlayerAttributesPowerText,
      PlayerAttributesAccuracyText, PlayerAttributesPuttingText, HandednessText, PreferredThrowText;

  // Attributes, in the order of Attribute.
  Handle<SceneObject> EditPlayerAttributesPanel;
  std::array<AttributeRow, 3> AttributeRows;

  // Statistics: the summary and the page's fourteen values, in the order of StatisticsLabels.
  Handle<UiText> StatisticsSummaryHolesPlayedText, StatisticsSummaryAverageThrowsText;
  std::array<Handle<UiText>, 14> StatisticsTexts;
  static const std::array<const char*, 14>& StatisticsLabels();

  // The bag and the shop. The lists fill their own panels through these when the bag and the
  // shop screens are in the scene.
  Handle<SceneObject> MyDiscsPanel, ProShopMoldsPanel, ProShopPanel;
  std::function<void()> LoadMyDiscs, UnloadMyDiscs, LoadProShopMolds, UnloadProShopMolds, UnloadProShopStack;

  // Coins, FAQ and welcome pages.
  Handle<SceneObject> PlayMenuPanel, PurchaseCurrencyPanel, AdScreenPanel, KestrinFAQPanel, WelcomePanel1,
      WelcomePanel2;
  // On the coins page: what came of the last video (none to watch, closed before its reward).
  Handle<UiText> CoinsStatusText;
  bool AdSuccess = false;

  // Re-reads the player record into PlayerManager and binds every player text and the
  // statistics summary.
  void RefreshPlayerData();

  void OpenEditPlayer();
  void CloseEditPlayer();

  void RefreshEditPlayerAttributeButtons();
  void OpenEditPlayerAttributes();
  void CloseEditPlayerAttributes();
  void OpenPlayerAttributes();
  void ClosePlayerAttributes();
  void OpenAttributePurchaseConfirmation(Attribute attribute);
  void CloseAttributePurchaseConfirmation(Attribute attribute);
  // Buys one point; the buy button is the guard (it is disabled at the cap and when the coins
  // do not reach the price).
  void UpgradeAttribute(Attribute attribute);
  static int AttributeValue(const PlayerData& player, Attribute attribute);
  static std::string AttributeName(Attribute attribute);

  void RefreshPlayerStatistics();
  void OpenPlayerStatistics();
  void ClosePlayerStatistics();

  void OpenMyDiscs();
  void CloseMyDiscs();
  void OpenProShopMolds();
  void CloseProShopMolds();
  void CloseProShopStack();

  void OpenPurchaseCurrencyPanel();
  void ClosePurchaseCurrencyPanel();
  void ShowRewardedAd();
  void RewardedAdSuccess();
  void RewardedAdEnded();
  void ShowSurvey();

  void OpenKestrinFAQPanel();
  void CloseKestrinFAQPanel();
  void OpenKestrinFAQSite();
  void OpenWelcomePanel1();
  void CloseWelcomePanel1();
  void OpenWelcomePanel2();
  void CloseWelcomePanel2();

  void Start() override;
  void OnDestroy() override;

 private:
  void DropAdHandlers();
  Handle<PlayerManager> coinsSource;
  EventToken coinsToken = 0;
  int rewardedToken = 0, endedToken = 0;
  bool adHandlers = false;
};

}  // namespace kestrin

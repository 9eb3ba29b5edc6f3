/*
 * Connects the survey service to the player's money. Initialize subscribes to the current backend
 * and starts it; the availability and show calls repeat that when the backend has been replaced. A
 * reward arrives as text, is checked and turned into coins, and is then added to the player, saved
 * and shown.
 */
#include "formulas/Utility.h"
#include "services/SurveyManager.h"

#include <charconv>
#include <limits>

#include "core/LogManager.h"
#include "options/OptionsManager.h"
#include "platform/Log.h"
#include "platform/Settings.h"
#include "platform/services/RewardedAds.h"
#include "progression/PlayerManager.h"

namespace kestrin {

// Returns 0 for whatever is not a whole number from 1 to MaxRewardQuantity. "12abc" stops before
// the end, "-5" falls below 1, and " 5", "+5", empty text and a number too large for int fail to
// parse.
int SurveyManager::RewardQuantity(const std::string& quantity) {
  int value = 0;
  const char* end = quantity.data() + quantity.size();
  auto [ptr, ec] = std::from_chars(quantity.data(), end, value);
  if (ec != std::errc() || ptr != end || quantity.empty()) return 0;
  return value >= 1 && value <= MaxRewardQuantity ? value : 0;
}

// The receivers capture `this`, so they must be off the service before the manager goes.
void SurveyManager::OnDestroy() {
  Unsubscribe();
  Singleton<SurveyManager>::OnDestroy();
}

void SurveyManager::Unsubscribe() {
  if (!service) return;
  // The indexes follow the order in which Subscribe adds the receivers; change both together.
  service->OnReward.Remove(tokens[0]);
  service->OnRewardCentreOpened.Remove(tokens[1]);
  service->OnRewardCentreClosed.Remove(tokens[2]);
  service->OnSurveyAvailable.Remove(tokens[3]);
  tokens.clear();
  service.reset();
}

void SurveyManager::Subscribe() {
  // Taking the old receivers off first keeps a repeated Initialize from crediting one reward
  // twice.
  Unsubscribe();
  service = RewardedAds::SurveyBackend();
  tokens = {
      service->OnReward.Add([this](const std::string& quantity) { OnReward(quantity); }),
      service->OnRewardCentreOpened.Add([this] { OnRewardCenterOpened(); }),
      service->OnRewardCentreClosed.Add([this] { OnRewardCenterClosed(); }),
      service->OnSurveyAvailable.Add([](const std::string& flag) { Log::Message("Survey available: " + flag); }),
  };
}

void SurveyManager::Initialize() {
  std::string userId = OptionsManager::Instance()->UserId.ToString();
  LogManager::Write("Initializing Survey: " + userId);
  // The receiver first, so nothing the service says at its start is missed.
  Subscribe();
  service->Initialize(Settings::Get("survey_app_key"), userId);
  Initialized = true;
}

bool SurveyManager::IsSurveyAvailable() {
  // A different backend has none of our receivers, so it is subscribed and started before it is
  // asked.
  if (!Initialized || service != RewardedAds::SurveyBackend()) Initialize();
  return service->IsSurveyAvailable();
}

bool SurveyManager::ShowSurvey() {
  if (!Initialized || service != RewardedAds::SurveyBackend()) Initialize();
  return service->ShowRewardCentre();
}

void SurveyManager::OnReward(const std::string& quantity) {
  LogManager::Write("OnReward: " + quantity);
  int coins = RewardQuantity(quantity);
  // A refused quantity leaves the player untouched and unsaved.
  if (coins == 0) return;
  PlayerManager* player = PlayerManager::Instance();
  player->CurrentPlayer.Money = Utility::SaturatingAdd(player->CurrentPlayer.Money, coins);
  // Saved after the sum, or the stored player would lack the new coins.
  player->SavePlayer();
  player->BindPlayerControl();
}

void SurveyManager::OnRewardCenterOpened() { LogManager::Write("SurveyManager: Reward centre opened."); }

void SurveyManager::OnRewardCenterClosed() { LogManager::Write("SurveyManager: Reward centre closed."); }

}  // namespace kestrin

#pragma once
// The survey-rewards service's reward centre: started for the player's anonymous id (the
// option "USER_ID") at the first sign-in or on first use; the coins it reports for a completed
// survey go straight to the player.
#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"

namespace kestrin {

class SurveyService;

class SurveyManager : public Singleton<SurveyManager> {
 public:
  static constexpr int MaxRewardQuantity = 10000;

  bool Initialized = false;

  void Initialize();
  bool IsSurveyAvailable();
  // Opens the reward centre when a survey is there; whether it did.
  bool ShowSurvey();
  void OnReward(const std::string& quantity);
  void OnRewardCenterOpened();
  void OnRewardCenterClosed();

  // The coins a reported quantity grants: a decimal whole number from 1 to 10,000; anything
  // else (empty, negative, zero, larger, not a number) grants none.
  static int RewardQuantity(const std::string& quantity);

 protected:
  void OnDestroy() override;

 private:
  void Subscribe();
  void Unsubscribe();
  std::shared_ptr<SurveyService> service;
  std::vector<int> tokens;
};

}  // namespace kestrin

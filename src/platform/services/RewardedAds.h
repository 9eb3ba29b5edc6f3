#pragma once
// The advertising and survey-rewards services as the game sees them. One backend of each is
// current; the defaults are null backends: no video ever loads (so none ever pays) and no
// survey is ever available. Notifications arrive on the main thread.
#include <memory>

#include "platform/Event.h"

namespace kestrin {

class RewardedVideoService {
 public:
  virtual ~RewardedVideoService() = default;
  // Called once on the main menu's first frame.
  virtual void Initialize() {}
  // Loads one rewarded video and shows it when it is ready. OnRewarded comes when the player
  // has earned the reward; OnEnded always comes last, also when the video failed or never showed.
  virtual void LoadAndShow() = 0;

  Event<> OnRewarded;
  Event<> OnEnded;
};

// Nothing loads: every request ends at once without a reward.
class NullRewardedVideos : public RewardedVideoService {
 public:
  void LoadAndShow() override {
    ++requests;
    OnEnded.Raise();
  }
  int Requests() const { return requests; }

 private:
  int requests = 0;
};

class SurveyService {
 public:
  virtual ~SurveyService() = default;
  virtual bool SurveyAvailable() const = 0;
  virtual void ShowRewardCentre() = 0;
};

class NullSurveys : public SurveyService {
 public:
  bool SurveyAvailable() const override { return false; }
  void ShowRewardCentre() override {}
};

class RewardedAds {
 public:
  static RewardedVideoService& Videos();
  static SurveyService& Surveys();
  // nullptr restores the null backend.
  static void Install(std::shared_ptr<RewardedVideoService> videos);
  static void Install(std::shared_ptr<SurveyService> surveys);
};

}  // namespace kestrin

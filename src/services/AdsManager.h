#pragma once
// Rewarded videos: one load-show-close cycle per request. The video is shown as soon as it has
// loaded; OnRewardedAdSuccess when the reward is granted, OnRewardedAdEnded whenever the video
// is over (closed, left from, failed to load or to start). The game pays its own 5 coins
// (the play menu), whatever amount the service reports.
#include <memory>
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/Event.h"

namespace kestrin {

class RewardedVideoService;

class AdsManager : public Singleton<AdsManager> {
 public:
  bool Initialized = false;
  // Why the last request showed no video (no service, nothing to load); empty when it showed.
  std::string LastFailure;
  Event<> OnRewardedAdSuccess;
  Event<> OnRewardedAdEnded;

  // Once per service: takes the current rewarded-video object and subscribes to it.
  void InitializeAd();
  void RequestRewardBasedVideo();

 protected:
  void OnDestroy() override;

 private:
  void Unsubscribe();
  std::shared_ptr<RewardedVideoService> video;
  std::vector<int> tokens;
};

}  // namespace kestrin

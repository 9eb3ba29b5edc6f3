#pragma once
// The advertising and survey-rewards services as the game sees them. One backend of each is
// current; the defaults are null backends: no video ever loads (so none ever pays) and no
// survey is ever available. Notifications arrive on the main thread, at once (the null
// backends) or in a later frame's callback phase.
#include <memory>
#include <string>
#include <vector>

#include "platform/Event.h"

namespace kestrin {

// One rewarded video per application: load, then show once it has loaded.
class RewardedVideoService {
 public:
  virtual ~RewardedVideoService() = default;
  // Answered by OnLoaded or OnFailedToLoad.
  virtual void Load(const std::string& adUnitId, const std::vector<std::string>& testDevices) = 0;
  virtual bool IsLoaded() const = 0;
  // A loaded video: OnOpening, OnStarted, OnRewarded when earned, OnLeftApplication when the
  // player left from it, OnClosed; the video is then spent.
  virtual void Show() = 0;

  Event<> OnLoaded;
  Event<const std::string&> OnFailedToLoad;  // the service's message
  Event<> OnOpening;
  Event<> OnStarted;
  Event<double, const std::string&> OnRewarded;  // amount and reward type, as the service reports
  Event<> OnClosed;
  Event<> OnLeftApplication;
};

// Nothing loads: every load fails at once.
class NullRewardedVideos : public RewardedVideoService {
 public:
  void Load(const std::string&, const std::vector<std::string>&) override {
    ++requests;
    OnFailedToLoad.Raise("There is no advertising service on this device.");
  }
  bool IsLoaded() const override { return false; }
  void Show() override {}
  int Requests() const { return requests; }

 private:
  int requests = 0;
};

class SurveyService {
 public:
  virtual ~SurveyService() = default;
  // appKey: 28 hexadecimal characters issued by the service; userId: a 36-character GUID.
  virtual void Initialize(const std::string& appKey, const std::string& userId) = 0;
  virtual bool Initialized() const = 0;
  virtual bool IsSurveyAvailable() const = 0;
  // Opens the reward centre when a survey is available; whether it did.
  virtual bool ShowRewardCentre() = 0;

  Event<const std::string&> OnReward;  // the quantity, as text
  Event<> OnRewardCentreOpened;
  Event<> OnRewardCentreClosed;
  Event<const std::string&> OnSurveyAvailable;  // "true" or "false"
};

class NullSurveys : public SurveyService {
 public:
  void Initialize(const std::string&, const std::string&) override { initialized = true; }
  bool Initialized() const override { return initialized; }
  bool IsSurveyAvailable() const override { return false; }
  bool ShowRewardCentre() override { return false; }

 private:
  bool initialized = false;
};

class RewardedAds {
 public:
  static RewardedVideoService& Videos();
  static SurveyService& Surveys();
  // The same backends, shared: a subscriber keeps what it subscribed to alive.
  static std::shared_ptr<RewardedVideoService> VideoService();
  static std::shared_ptr<SurveyService> SurveyBackend();
  // nullptr restores the null backend.
  static void Install(std::shared_ptr<RewardedVideoService> videos);
  static void Install(std::shared_ptr<SurveyService> surveys);
};

}  // namespace kestrin

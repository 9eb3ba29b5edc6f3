/*
 * Runs rewarded videos through the current video service and reports the result as two events. A
 * request first makes sure the handlers are attached to the service in use, then asks it to load;
 * the loaded handler shows the video without a further call. The reward raises one event, while
 * closing, leaving or failing raises the other, so listeners learn separately of the reward and of
 * the end.
 */
#include "services/AdsManager.h"

#include "core/LogManager.h"
#include "platform/Settings.h"
#include "platform/services/RewardedAds.h"

namespace kestrin {

namespace {

std::vector<std::string> TestDevices() {
  // The emulator, then the configured devices (comma separated).
  std::vector<std::string> devices{"EMULATOR"};
  std::string list = Settings::Get("ad_test_devices");
  size_t start = 0;
  // Empty entries are skipped, so "a,,b" adds just a and b. The <= lets an empty list take one
  // harmless pass and stop.
  while (start <= list.size()) {
    size_t end = list.find(',', start);
    if (end == std::string::npos) end = list.size();
    if (end > start) devices.push_back(list.substr(start, end - start));
    start = end + 1;
  }
  return devices;
}

}  // namespace

void AdsManager::OnDestroy() {
  Unsubscribe();
  Singleton<AdsManager>::OnDestroy();
}

// Tokens are matched by position, so this order has to stay the same as the order of the Add calls
// in InitializeAd.
void AdsManager::Unsubscribe() {
  if (!video) return;
  video->OnLoaded.Remove(tokens[0]);
  video->OnFailedToLoad.Remove(tokens[1]);
  video->OnOpening.Remove(tokens[2]);
  video->OnStarted.Remove(tokens[3]);
  video->OnRewarded.Remove(tokens[4]);
  video->OnClosed.Remove(tokens[5]);
  video->OnLeftApplication.Remove(tokens[6]);
  tokens.clear();
  video.reset();
}

void AdsManager::InitializeAd() {
  std::shared_ptr<RewardedVideoService> current = RewardedAds::VideoService();
  // Repeated calls do nothing while the service stays the same; when it has been replaced, the
  // handlers move from the old one to the new.
  if (Initialized && current == video) return;
  LogManager::Write("AdsManager: Starting the advertising component.");
  Unsubscribe();
  video = current;
  // The handlers capture a raw pointer because a shared one, stored in the service's own event,
  // would keep the service alive forever.
  RewardedVideoService* v = video.get();
  tokens = {
      v->OnLoaded.Add([this, v] {
        LogManager::Write("AdsManager: HandleRewardBasedVideoLoaded event received");
        LogManager::Write("AdsManager: Showing reward based video.");
        if (v->IsLoaded())
          v->Show();
        else
          LogManager::Write("AdsManager: Reward based video ad is not ready yet.");
      }),
      v->OnFailedToLoad.Add([this](const std::string& message) {
        LogManager::Write("AdsManager: HandleRewardBasedVideoFailedToLoad event received with message: " + message);
        LastFailure = message.empty() ? "The video did not load." : message;
        OnRewardedAdEnded.Raise();
      }),
      v->OnOpening.Add([] { LogManager::Write("AdsManager: HandleRewardBasedVideoOpened event received"); }),
      v->OnStarted.Add([] { LogManager::Write("AdsManager: HandleRewardBasedVideoStarted event received"); }),
      v->OnRewarded.Add([this](double amount, const std::string& type) {
        // Trims the fixed six decimals: 5 is written as "5.000000" and becomes "5", while 2.5
        // becomes "2.5".
        std::string text = std::to_string(amount);
        text.erase(text.find_last_not_of('0') + 1);
        if (!text.empty() && text.back() == '.') text.pop_back();
        LogManager::Write("AdsManager: HandleRewardBasedVideoRewarded event received for " + text + " " + type);
        OnRewardedAdSuccess.Raise();
      }),
      v->OnClosed.Add([this] {
        LogManager::Write("AdsManager: HandleRewardBasedVideoClosed event received");
        OnRewardedAdEnded.Raise();
      }),
      v->OnLeftApplication.Add([this] {
        LogManager::Write("AdsManager: HandleRewardBasedVideoLeftApplication event received");
        OnRewardedAdEnded.Raise();
      }),
  };
  Initialized = true;
}

void AdsManager::RequestRewardBasedVideo() {
  InitializeAd();
  // Cleared for each request, so the text never describes an earlier one.
  LastFailure.clear();
  LogManager::Write("AdsManager: Requesting reward based video.");
  if (!video) {
    LogManager::Write("AdsManager: Reward based video ad is not ready yet.");
    LastFailure = "There is no video service.";
    OnRewardedAdEnded.Raise();
    return;
  }
  video->Load(Settings::Get("ad_unit_rewarded_video"), TestDevices());
}

}  // namespace kestrin

/*
 * Keeps the current rewarded-video and survey backends in two function-local statics, made as null
 * backends on first use, so the accessors find an object to dereference even before the first
 * Install().
 */
#include "platform/services/RewardedAds.h"

namespace kestrin {

namespace {
std::shared_ptr<RewardedVideoService>& CurrentVideos() {
  static std::shared_ptr<RewardedVideoService> videos = std::make_shared<NullRewardedVideos>();
  return videos;
}
std::shared_ptr<SurveyService>& CurrentSurveys() {
  static std::shared_ptr<SurveyService> surveys = std::make_shared<NullSurveys>();
  return surveys;
}
}  // namespace

RewardedVideoService& RewardedAds::Videos() { return *CurrentVideos(); }
SurveyService& RewardedAds::Surveys() { return *CurrentSurveys(); }
std::shared_ptr<RewardedVideoService> RewardedAds::VideoService() { return CurrentVideos(); }
std::shared_ptr<SurveyService> RewardedAds::SurveyBackend() { return CurrentSurveys(); }

void RewardedAds::Install(std::shared_ptr<RewardedVideoService> videos) {
  // A reference taken from Videos() earlier does not follow the swap; the old backend lives on
  // only while someone else shares it.
  CurrentVideos() = videos ? std::move(videos) : std::make_shared<NullRewardedVideos>();
}

void RewardedAds::Install(std::shared_ptr<SurveyService> surveys) {
  CurrentSurveys() = surveys ? std::move(surveys) : std::make_shared<NullSurveys>();
}

}  // namespace kestrin

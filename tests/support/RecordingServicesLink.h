#pragma once
// Stands in for the services layer below it: records each unlock and score in order.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "progression/GameServicesLink.h"

namespace kestrin {

class RecordingServicesLink : public GameServicesLink {
 public:
  std::vector<std::string> unlocks;
  std::vector<std::pair<std::string, int64_t>> scores;

  void UnlockAchievement(const std::string& id) override { unlocks.push_back(id); }
  void SubmitLeaderboardScore(const std::string& id, int64_t score) override { scores.emplace_back(id, score); }
};

}  // namespace kestrin

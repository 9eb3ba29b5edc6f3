#pragma once
// What progression and the hole session ask of the game services: an achievement unlocked, a
// round's score posted. The services layer answers (GameServicesManager); without it, nothing
// is reported, so these layers play and count on their own. The scene sets the link on the
// managers that use it.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kestrin {

class GameServicesLink {
 public:
  virtual ~GameServicesLink() = default;
  // Not signed in: a sign-in starts and the unlock or score is dropped.
  virtual void UnlockAchievement(const std::string& /*achievementId*/) {}
  virtual void SubmitLeaderboardScore(const std::string& /*leaderboardId*/, int64_t /*score*/) {}
  // A round's score with the replays of its holes (files, may be none); `done` hears whether
  // the board took it. Not signed in: a sign-in starts and `done` hears false.
  virtual void SubmitRoundScore(const std::string& /*leaderboardId*/, int64_t /*score*/,
                                const std::vector<std::string>& /*replayFiles*/, std::function<void(bool)> done) {
    if (done) done(false);
  }

  // Reports nothing.
  static GameServicesLink& None();
};

}  // namespace kestrin

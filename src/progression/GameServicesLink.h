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
  // A score with the replays that prove it: each one replay file's bytes (a course round's
  // holes in order). Course and daily boards may take scores only so.
  virtual void SubmitProvenScore(const std::string& /*leaderboardId*/, int64_t /*score*/,
                                 std::vector<std::vector<uint8_t>> /*replays*/) {}
  // How a round's posting ended: taken, refused for good (its replays do not prove it, the
  // board wants replays it lacks ...), or failed for now (signed out, no connection).
  enum class Posting { Taken, Refused, Failed };
  // A round's score proven by the replay files of its holes (in order; may be none), read as
  // it is sent. Not signed in: a sign-in starts and `done` hears Failed.
  virtual void SubmitRoundScore(const std::string& /*leaderboardId*/, int64_t /*score*/,
                                const std::vector<std::string>& /*replayFiles*/, std::function<void(Posting)> done) {
    if (done) done(Posting::Failed);
  }

  // Reports nothing.
  static GameServicesLink& None();
};

}  // namespace kestrin

#pragma once
// Twenty-five achievements of the game services: five families, five thresholds each. Nothing
// records what was awarded: each check asks the services to unlock every level the value has
// reached, and an unlock that is already done changes nothing at the provider. Callers skip
// the checks while the player has switched the services off.
#include <array>
#include <string>

#include "core/Singleton.h"
#include "progression/GameServicesLink.h"

namespace kestrin {

struct AchievementFamily {
  std::array<int, 5> Levels{};
  // Provider identifiers, from the settings "achievement_<family>_<level>" (and "..._ios" for
  // the other platform's provider, held but unused).
  std::array<std::string, 5> Names;
  std::array<std::string, 5> NamesIOS;
};

class AchievementManager : public Singleton<AchievementManager> {
 public:
  AchievementFamily HolesPlayed{{5, 25, 100, 1000, 10000}, {}, {}};
  AchievementFamily TotalThrows{{50, 500, 1000, 10000, 100000}, {}, {}};
  AchievementFamily Aces{{1, 5, 20, 50, 100}, {}, {}};
  AchievementFamily Birdies{{5, 25, 100, 500, 1000}, {}, {}};
  AchievementFamily VideosWatched{{1, 5, 10, 50, 100}, {}, {}};

  // Where unlocks go (not owned); none: nowhere.
  GameServicesLink* Services = nullptr;

  void Init() {}
  void CheckHolesPlayedAchievement(int holesPlayed) { Check(HolesPlayed, holesPlayed); }
  void CheckTotalThrowsAchievement(int totalThrows) { Check(TotalThrows, totalThrows); }
  void CheckAcesAchievement(int aces) { Check(Aces, aces); }
  void CheckBirdiesAchievement(int birdies) { Check(Birdies, birdies); }
  void CheckVideosWatchedAchievement(int videosWatched) { Check(VideosWatched, videosWatched); }

  // The option the callers test before checking.
  static bool ChecksEnabled();

 protected:
  void Awake() override;

 private:
  void Check(const AchievementFamily& family, int value);
};

}  // namespace kestrin

/*
 * Loads the provider ids of the achievement families when the manager awakes, then turns player
 * counts into unlock requests. Awake must have run before a check, since Check sends the ids it
 * stored.
 */
#include "progression/AchievementManager.h"

#include "options/OptionsManager.h"
#include "platform/Settings.h"

namespace kestrin {

void AchievementManager::Awake() {
  Singleton<AchievementManager>::Awake();
  struct Named {
    AchievementFamily* family;
    const char* key;
  };
  for (Named n : {Named{&HolesPlayed, "holes_played"}, Named{&TotalThrows, "total_throws"}, Named{&Aces, "aces"},
                  Named{&Birdies, "birdies"}, Named{&VideosWatched, "videos_watched"}}) {
    for (int level = 0; level < 5; ++level) {
      // Settings number the levels from 1, so index 0 of Aces reads "achievement_aces_1".
      std::string key = std::string("achievement_") + n.key + "_" + std::to_string(level + 1);
      n.family->Names[level] = Settings::Get(key);
      n.family->NamesIOS[level] = Settings::Get(key + "_ios");
    }
  }
}

bool AchievementManager::ChecksEnabled() {
  OptionsManager* options = OptionsManager::Instance();
  // Without an options manager the checks stay enabled.
  return !(options && options->DisableGameServices);
}

void AchievementManager::Check(const AchievementFamily& family, int value) {
  GameServicesLink& services = Services ? *Services : GameServicesLink::None();
  // Not signed in, the services drop the unlock and start a sign-in; the next check repeats it.
  for (int level = 0; level < 5; ++level)
    if (value >= family.Levels[level]) services.UnlockAchievement(family.Names[level]);
}

}  // namespace kestrin

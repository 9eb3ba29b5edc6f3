/*
 * Changes the player record, saves it, and then plays the grant out over later frames. The
 * routines only animate, sound and announce, so the stored totals do not depend on their
 * finishing. The summary control and the audio are both optional.
 */
#include "progression/PlayerManager.h"

#include <algorithm>
#include <cmath>

#include "audio/KestrinAudio.h"
#include "formulas/Utility.h"
#include "persistence/DataAccess.h"
#include "platform/Time.h"
#include "progression/PlayerControl.h"

namespace kestrin {

// The XP is stored at once, with whatever else the moment writes (a finished hole's batch);
// only the bar's climb waits for the end of the frame.
void PlayerManager::GainXP(int amount) {
  // The total before the grant is kept because the routine must climb from the old level, while
  // CurrentPlayer already holds the new one.
  const int64_t from = CurrentPlayer.XP;
  CurrentPlayer.XP = Utility::SaturatingAdd(from, amount);
  SavePlayer();
  StartRoutine(GainXPSequence(from));
}

void PlayerManager::GainCoins(int amount) {
  CurrentPlayer.Money = Utility::SaturatingAdd(CurrentPlayer.Money, amount);
  SavePlayer();
  BindPlayerControl();
  StartRoutine(GainCoinsSequence(amount));
}

void PlayerManager::LevelUp(int level) {
  ++levelUps;
  if (KestrinAudio* audio = KestrinAudio::Instance()) audio->PlayLevelUp();
  if (PlayerControl* control = PlayerSummaryControl.Get()) {
    // The summary's range moves to the new level first, so the bar can climb on from there.
    control->SetLevelRange(level);
    control->BindPlayerLevel(level);
  }
  OnLevelUp.Raise(level);
}

void PlayerManager::BindPlayerControl() {
  if (PlayerControl* control = PlayerSummaryControl.Get()) control->BindPlayer(CurrentPlayer);
  OnCoinsShown.Raise(CurrentPlayer.Money);
}

void PlayerManager::ReloadPlayer() {
  CurrentPlayer = DataAccess::GetPlayerData();
  BindPlayerControl();
}

void PlayerManager::SavePlayer() { DataAccess::SavePlayerData(CurrentPlayer); }

Routine PlayerManager::GainXPSequence(int64_t from) {
  co_await EndOfFrame();
  int level = Utility::XPToLevel(from);
  int64_t shown = from;

  // The bar as the summary shows it, kept inside the range of the level it is in; mirrored on
  // the summary when there is one.
  PlayerControl* control = PlayerSummaryControl.Get();
  float bar = control ? control->XPShown() : static_cast<float>(shown);
  // Holding the bar at the end of its level stops a large grant from skipping one. If a level
  // spans 100 to 200 and easing reaches 350, the bar stops at 200, the next level is announced,
  // and the climb resumes a frame later.
  auto clampToLevel = [&] {
    bar = std::clamp(bar, static_cast<float>(Utility::LevelToXP(level)),
                     static_cast<float>(Utility::LevelToXP(level + 1)));
    if (PlayerControl* c = PlayerSummaryControl.Get()) c->SetXPShown(bar);
  };
  clampToLevel();
  auto levelUpWhenFull = [&] {
    if (bar >= static_cast<float>(Utility::LevelToXP(level + 1))) {
      LevelUp(level + 1);
      ++level;
    }
  };
  while (true) {
    // Read again each frame, so XP granted during the climb extends it.
    const int64_t target = CurrentPlayer.XP;
    // Easing only approaches its target, so the last point is not waited for; the code below sets
    // the bar to the target directly.
    if (target - shown > 1) {
      bar += (static_cast<float>(target) - bar) * std::min(1.0f, 5.0f * Time::DeltaTime());
      clampToLevel();
      levelUpWhenFull();
      shown = static_cast<int64_t>(std::floor(bar));
      if (KestrinAudio* audio = KestrinAudio::Instance()) audio->PlayBlipClick();
      co_await EndOfFrame();
      continue;
    }
    bar = static_cast<float>(target);
    clampToLevel();
    levelUpWhenFull();
    BindPlayerControl();
    break;
  }
}

Routine PlayerManager::GainCoinsSequence(int amount) {
  co_await EndOfFrame();
  // Three coins sound at 0, 0.5 and 1 second after the first wait; zero or a negative amount makes
  // no sound.
  for (int i = 0; i < amount; ++i) {
    if (KestrinAudio* audio = KestrinAudio::Instance()) audio->PlayGainCoins();
    co_await Seconds(0.5);
  }
}

}  // namespace kestrin

/*
 * Shows a player record in text widgets and an XP slider, skipping those that are unset. The
 * slider itself holds the XP shown, so easing continues from whatever was last set.
 */
#include "progression/PlayerControl.h"

#include <algorithm>
#include <cstdio>

#include "formulas/Utility.h"
#include "platform/Time.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"

namespace kestrin {

std::string PlayerControl::MoneyText(int64_t money) {
  char text[32];
  // Pads but never cuts: 42 becomes "00042" and 1234567 stays whole.
  std::snprintf(text, sizeof text, "%05lld", static_cast<long long>(money));
  return text;
}

void PlayerControl::BindPlayer(const PlayerData& player) {
  int level = Utility::XPToLevel(player.XP);
  if (UiText* t = PlayerNameText.Get()) t->Value = player.Name;
  BindPlayerLevel(level);
  if (UiText* t = PlayerMoneyText.Get()) t->Value = MoneyText(player.Money);
  // The range must move before the value, because the slider clamps to its current range and would
  // cut off XP from another level.
  SetLevelRange(level);
  SetXPShown(static_cast<float>(player.XP));
}

void PlayerControl::BindXP(float xp) {
  float shown = XPShown();
  // A 0.02 s frame covers a tenth of the gap; the cap stops frames over 0.2 s from overshooting.
  SetXPShown(shown + (xp - shown) * std::min(1.0f, 5.0f * Time::DeltaTime()));
}

void PlayerControl::BindPlayerLevel(int level) {
  if (UiText* t = PlayerLevelText.Get()) t->Value = std::to_string(level);
}

void PlayerControl::SetLevelRange(int level) {
  UiSlider* bar = PlayerExperienceSlider.Get();
  if (!bar) return;
  bar->Min = static_cast<float>(Utility::LevelToXP(level));
  bar->Max = static_cast<float>(Utility::LevelToXP(level + 1));
  bar->SetValueWithoutNotify(bar->Value());  // keep it inside the new range
}

float PlayerControl::XPShown() const {
  const UiSlider* bar = PlayerExperienceSlider.Get();
  return bar ? bar->Value() : 0.0f;
}

void PlayerControl::SetXPShown(float xp) {
  if (UiSlider* bar = PlayerExperienceSlider.Get()) bar->SetValueWithoutNotify(xp);
}

}  // namespace kestrin

#pragma once
// The player summary: name, level, coins with at least five digits, and the XP bar spanning
// the current level.
#include "persistence/PlayRecords.h"
#include "platform/Component.h"
#include "platform/Handle.h"

namespace kestrin {

class UiSlider;
class UiText;

class PlayerControl : public Component {
 public:
  Handle<UiText> PlayerNameText;
  Handle<UiText> PlayerLevelText;
  Handle<UiText> PlayerMoneyText;
  Handle<UiSlider> PlayerExperienceSlider;

  void BindPlayer(const PlayerData& player);
  // Eases the bar towards `xp` (at most the whole way in one frame).
  void BindXP(float xp);
  void BindPlayerLevel(int level);
  // The bar spans `level`: from the XP it begins at to the XP of the next.
  void SetLevelRange(int level);

  // The bar's value; 0 without a bar.
  float XPShown() const;
  void SetXPShown(float xp);

  static std::string MoneyText(int64_t money);
};

}  // namespace kestrin

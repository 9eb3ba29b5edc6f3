#pragma once
// The player's settings in memory, loaded from the Options table at start-up and after a
// database reset. Screens change a field and store it with DataAccess::SaveOption at once.
#include <string>
#include <vector>

#include "core/Singleton.h"
#include "persistence/Guid.h"
#include "persistence/PlayRecords.h"

namespace kestrin {

class OptionsManager : public Singleton<OptionsManager> {
 public:
  float MusicVolume = 0.25f;
  float SFXVolume = 0.6f;
  bool ShowAlphaMessage = true;
  float TwistSensitivity = 0.5f;
  float PinchSensitivity = 0.5f;
  bool DisableGameServices = false;
  bool ShowTooltips = true;
  bool TooltipShownPowerMeter = false;
  bool TooltipShownThrowSettings = false;
  bool TooltipShownSliders = false;
  bool TooltipShownGameMode = false;
  bool TooltipShownBiomes = false;
  bool TooltipShownCourses = false;
  bool TooltipShownTeePin = false;
  bool TooltipShownWelcomeMessage = false;
  int CurrentTeeIndex = 1;
  int CurrentBasketIndex = 1;
  // GraphicsQuality: 0 Low, 1 Medium, 2 High (the full picture, the default).
  int GraphicsQuality = 2;
  Guid UserId;
  bool Loaded = false;

  void Init();
  // The option rows, when the database is in place; otherwise none.
  void Load();
  // Applies the loaded rows in table order. A value that does not parse gives the field its
  // default and is logged; the other rows still apply.
  void RefreshValues();

  // Hands GraphicsQuality to the renderer (done by RefreshValues too).
  void ApplyGraphicsQuality() const;

  // The stored form of a slider value: two decimals, "." as separator.
  static std::string SliderText(float value);

  std::vector<OptionData> Options;
};

}  // namespace kestrin

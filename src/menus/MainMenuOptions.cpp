/*
 * Setters write straight into the OptionsManager singleton, and SaveVolumes and SaveSensitivities
 * later read the fields back from there and hand them as text to DataAccess. A change that is
 * never followed by its save therefore lives only in memory. SetTooltips does both halves in one
 * call.
 */
#include "menus/MainMenuOptions.h"

#include "audio/KestrinAudio.h"
#include "options/OptionsManager.h"
#include "persistence/DataAccess.h"
#include "persistence/DecimalText.h"

namespace kestrin {

namespace {
// Dereferences the instance unchecked, so the options manager must exist before any method here
// runs.
OptionsManager& Options() { return *OptionsManager::Instance(); }
void ApplyVolumes() {
  if (KestrinAudio* audio = KestrinAudio::Instance()) audio->RefreshVolume();
}
}  // namespace

void MainMenuOptions::SetMusicVolume(float value) {
  // Set before ApplyVolumes because RefreshVolume is passed no value.
  Options().MusicVolume = value;
  ApplyVolumes();
}

void MainMenuOptions::SetSFXVolume(float value) {
  Options().SFXVolume = value;
  ApplyVolumes();
}

void MainMenuOptions::SaveVolumes() {
  DataAccess::SaveOption("MUSIC_VOLUME", FormatTwoDecimals(Options().MusicVolume));
  DataAccess::SaveOption("SFX_VOLUME", FormatTwoDecimals(Options().SFXVolume));
}

void MainMenuOptions::SetTwistSensitivity(float value) { Options().TwistSensitivity = value; }
void MainMenuOptions::SetPinchSensitivity(float value) { Options().PinchSensitivity = value; }

void MainMenuOptions::SaveSensitivities() {
  DataAccess::SaveOption("TWIST_SENSITIVITY", FormatTwoDecimals(Options().TwistSensitivity));
  DataAccess::SaveOption("PINCH_SENSITIVITY", FormatTwoDecimals(Options().PinchSensitivity));
}

void MainMenuOptions::SaveFlag(const char* key, bool value) { DataAccess::SaveOption(key, value ? "true" : "false"); }

void MainMenuOptions::SetTooltips(bool on) {
  OptionsManager& o = Options();
  SaveFlag("SHOW_TOOLTIPS", on);
  o.ShowTooltips = on;
  // Switching off leaves the shown flags as they are; only switching on clears them.
  if (!on) return;
  // Pairs a stored key with its member, so the loop clears both together. A tooltip without a row
  // here would keep its flag when tooltips are switched on again.
  struct Flag {
    const char* key;
    bool OptionsManager::*field;
  };
  static constexpr Flag kShownFlags[] = {
      {"TOOLTIP_SHOWN_POWER_METER", &OptionsManager::TooltipShownPowerMeter},
      {"TOOLTIP_SHOWN_THROW_SETTINGS", &OptionsManager::TooltipShownThrowSettings},
      {"TOOLTIP_SHOWN_GAME_MODE", &OptionsManager::TooltipShownGameMode},
      {"TOOLTIP_SHOWN_BIOMES", &OptionsManager::TooltipShownBiomes},
      {"TOOLTIP_SHOWN_COURSES", &OptionsManager::TooltipShownCourses},
      {"TOOLTIP_SHOWN_SLIDERS", &OptionsManager::TooltipShownSliders},
      {"TOOLTIP_SHOWN_TEEPIN", &OptionsManager::TooltipShownTeePin},
  };
  for (const Flag& flag : kShownFlags) {
    SaveFlag(flag.key, false);
    o.*flag.field = false;
  }
}

}  // namespace kestrin

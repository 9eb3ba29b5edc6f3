#pragma once
// The option changes the main menu and the play menu's settings pages share. A slider changes
// the options manager at once (and the volumes with it); the page's back button stores them,
// always with "." decimals so the next start reads them back.
namespace kestrin {

class MainMenuOptions {
 public:
  static void SetMusicVolume(float value);
  static void SetSFXVolume(float value);
  static void SaveVolumes();
  static void SetTwistSensitivity(float value);
  static void SetPinchSensitivity(float value);
  static void SaveSensitivities();
  // Stores a flag as "true" / "false".
  static void SaveFlag(const char* key, bool value);
  // Tooltips on again, every tooltip-shown flag cleared (so each shows once more), or off.
  static void SetTooltips(bool on);
};

}  // namespace kestrin

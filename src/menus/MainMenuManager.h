#pragma once
// The main menu: the title screen, the options pages (audio, touch, database), the tooltip
// switch, erasing all game data, quitting, and the short transition into the play menu, which
// ends by raising OnOpenPlayMenu. A plain component, reached through MenuManager.
#include <string>

#include "core/GameEvents.h"
#include "platform/Component.h"
#include "platform/Handle.h"

namespace kestrin {

class UiSlider;
class UiText;

class MainMenuManager : public Component {
 public:
  Handle<SceneObject> MainMenuCanvas, Screen, MainMenuPanel, OptionsMenuPanel, DatabasePanel, AudioOptionsPanel,
      TouchOptionsPanel, ResetConfirmationPanel, QuitConfirmationPanel, AboutPanel, PatreonPanel, TransitionPanel,
      ToggleTooltipsConfirmationPanel;
  Handle<UiText> ToggleTooltipsConfirmationText;
  Handle<UiSlider> MusicVolumeSlider, SFXVolumeSlider, TwistSpeedSlider, PinchSpeedSlider;
  Handle<UiText> VersionText, DatabaseVersionText;
  // The single upgrade-step buttons of the database page. Re-running a step inserts its rows
  // twice and sets the version back, so they are for people who work on the game only: shown
  // when the setting "developer_database_steps" is "true".
  Handle<SceneObject> DatabaseStepButtons;

  OpenPlayMenuEvent OnOpenPlayMenu;

  void OpenMainMenu();
  void CloseMainMenu();
  void Play();

  void OpenOptions();
  void CloseOptions();
  void OpenAudioOptions();
  void CloseAudioOptions();
  void OpenTouchOptions();
  void CloseTouchOptions();
  void OpenDatabase();
  void CloseDatabase();
  // One named upgrade step (the developer buttons).
  void UpdateDatabase(const std::string& version);
  // Brings the database to the latest version: the player's one database action.
  void UpdateDatabaseToLatest();

  void OnMusicVolumeSliderChange(float newValue);
  void OnSFXVolumeSliderChange(float newValue);
  void OnTwistSpeedSliderChange(float newValue);
  void OnPinchSpeedSliderChange(float newValue);

  void OpenToggleTooltipsConfirmation();
  void ToggleTooltips();
  void CloseToggleTooltipsConfirmation();

  void OpenResetConfirmation();
  void CloseResetConfirmation();
  void Reset();

  void OpenQuitConfirmation();
  void CloseQuitConfirmation();
  void Quit();

  void OpenAboutPage();
  void CloseAboutPage();
  void OpenPatreonPage();
  void ClosePatreonPage();
  void OpenAnnouncementPanel();
  void DismissAlphaMessage();

  // The five external links: supporter page, two social pages, the game's and the maker's web
  // pages, each an address from the settings.
  enum class Link { Supporter, Social1, Social2, GameWebPage, MakerWebPage };
  static const char* LinkSetting(Link link);
  void OpenLink(Link link);

  // Whether the developer's step buttons are in the game.
  static bool DatabaseStepsAllowed();

  // A play or reset transition is running.
  bool InTransition() const { return transition.IsRunning(); }

  void Awake() override;
  void Start() override;

 private:
  void ResetPanels();
  void MainState();
  void ShowOnly(SceneObject* panel);
  void RefreshDatabaseVersion();
  Routine PlayTransition();
  Routine ResetTransition();
  RoutineHandle transition;
};

}  // namespace kestrin

#pragma once
// The navigator of the play-menu canvas: it swaps the home screen, the play menu, the player
// menu, the discs, the attributes, the statistics, the settings with their audio and controls
// pages, the info page, the get-coins page and the fly-by view. It keeps no state of its own:
// the active panels are the state, and every Open has a Close that restores what it hid.
#include <functional>

#include "platform/Component.h"
#include "platform/Handle.h"

namespace kestrin {

class UiSelectable;

class MenuFlowMapper : public Component {
 public:
  Handle<SceneObject> GlobalPanel, MainMenuPanel, PlayMenuPanel, PlayerMenuPanel, GetCoinPanel, DiscsPanel,
      PlayerAttributesPanel, SettingsPanel, InfoPanel, AudioPanel, ControlsPanel, StatsPanel, FlyByPanel;
  // Usable only while the survey service has a survey to offer.
  Handle<UiSelectable> SurveyForCoinButton;
  // Runs before the settings page shows (the game-services buttons refresh themselves).
  std::function<void()> RefreshGameServicesButtons;

  void OpenPlayMenuPanel();
  void ClosePlayMenuPanel();
  void OpenPlayerMenuPanel();
  void ClosePlayerMenuPanel();
  void OpenDiscsPanel();
  void CloseDiscsPanel();
  void OpenSettingsPanel();
  void CloseSettingsPanel();
  void OpenInfoPanel();
  void CloseInfoPanel();
  void OpenPlayerAttributesPanel();
  void ClosePlayerAttributesPanel();
  void OpenStatsPanel();
  void CloseStatsPanel();
  void OpenAudioPanel();
  void CloseAudioPanel();
  void OpenControlsPanel();
  void CloseControlsPanel();
  void OpenGetCoinPanel();
  void CloseGetCoinPanel();

 private:
  // Hides the home screen (header and home panel) for a page of it, or shows it back.
  void FromHome(const Handle<SceneObject>& page, bool open);
  static void Swap(const Handle<SceneObject>& hide, const Handle<SceneObject>& show);
};

}  // namespace kestrin

#pragma once
// The play menu's settings side: the game-services page and its switch, the audio and controls
// pages (the same option changes as the main menu's), and the one-time tooltips.
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace kestrin {

class UiButton;
class UiImage;
class UiSlider;
class UiText;

class SettingsPanels : public Component {
 public:
  struct ServiceButton {
    Handle<UiButton> Button;
    Handle<UiImage> Image;
    Handle<UiText> Text;
  };

  Handle<SceneObject> GameServicesPanel, GameServicesConnectConfirmationPanel;
  ServiceButton AchievementsButton, LeaderboardsButton, SavedGamesButton;
  Handle<SceneObject> DisableGameServicesButton, EnableGameServicesButton;
  vec4 EnabledColor{1, 1, 1, 1};
  vec4 DisabledColor{0.5f, 0.5f, 0.5f, 1};

  Handle<UiSlider> MusicVolumeSlider, SFXVolumeSlider, TwistSpeedSlider, PinchSpeedSlider;

  // The graphics quality entry: reads "Graphics: High" and so on; each press takes the next
  // quality (Low, Medium, High, then Low again), stores it and draws with it from the next frame.
  Handle<UiButton> GraphicsButton;
  void NextGraphicsQuality();
  void RefreshGraphicsButton();

  Handle<SceneObject> DisableTooltipsNotificationPanel, TooltipPanelGameMode, TooltipPanelBiomes, TooltipPanelCourses,
      TooltipPanelTeePin;

  void OpenGameServicesPanel();
  void CloseGameServicesPanel();
  void RefreshGameServicesButtons();
  // Switches the services off (true) or on (false) and stores the choice.
  void DisableGameServices(bool disableGameServices);
  void ShowLeaderBoardsUI();
  void ShowAchievementsUI();
  void ShowSavedGamesUI();
  void AcceptGameServicesConnect();
  void CloseGameServicesConnect();

  // The audio and controls pages: the sliders take the options on opening and are stored on
  // closing; moving them applies at once.
  void BindAudioSliders();
  void SaveAudio();
  void BindControlSliders();
  void SaveControls();

  enum class Tooltip { GameMode, Biomes, Courses, TeePin };
  // The settings' Tooltips button asks for the switch that applies: off while they show, on
  // while they are off; the answer Yes makes it.
  void OpenDisableTooltipsConfirmationPanel();
  void CloseDisableTooltipsConfirmationPanel();
  void SwitchTooltips();
  void OpenTooltip(Tooltip tooltip);
  // Marks the tooltip shown, so it stays closed until tooltips are switched on again.
  void CloseTooltip(Tooltip tooltip);

  void Awake() override;

 private:
  Handle<SceneObject>& TooltipPanel(Tooltip tooltip);
};

}  // namespace kestrin

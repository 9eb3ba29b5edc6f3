/*
 * Turns presses and slider moves on the settings pages into option changes, and shows or hides the
 * matching panels. Slider moves go through MainMenuOptions, while the game services switch and the
 * graphics quality are written here, to DataAccess and to the OptionsManager field. The refresh
 * methods take what they display from OptionsManager, so a field has to be set before its refresh
 * runs. Awake connects the sliders, and the binding methods bring them up to date when a page
 * opens.
 */
#include "menus/SettingsPanels.h"

#include <algorithm>
#include <string>

#include "audio/KestrinAudio.h"
#include "core/LogManager.h"
#include "audio/MenuSounds.h"
#include "menus/MainMenuOptions.h"
#include "options/OptionsManager.h"
#include "persistence/DataAccess.h"
#include "platform/SceneObject.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiHandles.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "services/GameServicesManager.h"

namespace kestrin {

namespace {
// Dereferences the instance unchecked, so an OptionsManager has to exist before a method that
// calls this runs.
OptionsManager& Options() { return *OptionsManager::Instance(); }
}  // namespace

// A slider whose handle is empty is skipped. Each handler passes the new value on at once; storing
// waits for SaveAudio or SaveControls.
void SettingsPanels::Awake() {
  if (UiSlider* s = MusicVolumeSlider.Get()) s->OnValueChanged.Add([](float v) { MainMenuOptions::SetMusicVolume(v); });
  if (UiSlider* s = SFXVolumeSlider.Get()) s->OnValueChanged.Add([](float v) { MainMenuOptions::SetSFXVolume(v); });
  if (UiSlider* s = TwistSpeedSlider.Get())
    s->OnValueChanged.Add([](float v) { MainMenuOptions::SetTwistSensitivity(v); });
  if (UiSlider* s = PinchSpeedSlider.Get())
    s->OnValueChanged.Add([](float v) { MainMenuOptions::SetPinchSensitivity(v); });
}

void SettingsPanels::OpenGameServicesPanel() {
  MenuSounds::Click();
  RefreshGameServicesButtons();
  Show(GameServicesPanel, true);
}

void SettingsPanels::CloseGameServicesPanel() {
  MenuSounds::Bad();
  Show(GameServicesPanel, false);
}

void SettingsPanels::RefreshGameServicesButtons() {
  // The option is kept as a negative and flipped once here, so exactly one of the two switch
  // buttons is asked to show.
  bool on = !Options().DisableGameServices;
  Show(DisableGameServicesButton, on);
  Show(EnableGameServicesButton, !on);
  // Greyed while switched off, yet still pressed: a press says so and offers to switch them on.
  for (ServiceButton* b : {&AchievementsButton, &LeaderboardsButton, &SavedGamesButton}) {
    vec4 color = on ? EnabledColor : DisabledColor;
    if (UiImage* i = b->Image.Get()) i->Color = color;
    if (UiText* t = b->Text.Get()) t->Color = color;
  }
}

// Writes the stored option and the field before the refresh at the end, which reads the field to
// pick buttons and colours. Switching on while already authenticated starts no second sign-in.
void SettingsPanels::DisableGameServices(bool disableGameServices) {
  MenuSounds::Click();
  DataAccess::SaveOption("DISABLE_GAME_SERVICES", disableGameServices ? "True" : "False");
  Options().DisableGameServices = disableGameServices;
  GameServicesManager* services = GameServicesManager::Instance();
  if (disableGameServices)
    services->SignOut();
  else if (!services->Authenticated)
    services->Authenticate();
  RefreshGameServicesButtons();
}

void SettingsPanels::ShowLeaderBoardsUI() {
  MenuSounds::Click();
  if (Options().DisableGameServices)
    Show(GameServicesConnectConfirmationPanel, true);
  else
    GameServicesManager::Instance()->ShowLeaderboards();
}

void SettingsPanels::ShowAchievementsUI() {
  MenuSounds::Click();
  if (Options().DisableGameServices)
    Show(GameServicesConnectConfirmationPanel, true);
  else
    GameServicesManager::Instance()->ShowAchievements();
}

void SettingsPanels::ShowSavedGamesUI() {
  MenuSounds::Click();
  if (Options().DisableGameServices)
    Show(GameServicesConnectConfirmationPanel, true);
  else
    GameServicesManager::Instance()->ShowSavedGames();
}

// Only switches the services on: the page whose button raised the question is not opened, so the
// player presses again. The click sound comes from DisableGameServices.
void SettingsPanels::AcceptGameServicesConnect() {
  Show(GameServicesConnectConfirmationPanel, false);
  DisableGameServices(false);
}

void SettingsPanels::CloseGameServicesConnect() {
  MenuSounds::Bad();
  Show(GameServicesConnectConfirmationPanel, false);
}

void SettingsPanels::BindAudioSliders() {
  MenuSounds::Click();
  // Set without notifying, since the Awake handler would otherwise send the option's own value
  // back through MainMenuOptions.
  if (UiSlider* s = MusicVolumeSlider.Get()) s->SetValueWithoutNotify(Options().MusicVolume);
  if (UiSlider* s = SFXVolumeSlider.Get()) s->SetValueWithoutNotify(Options().SFXVolume);
}

void SettingsPanels::SaveAudio() {
  MenuSounds::Bad();
  MainMenuOptions::SaveVolumes();
}

void SettingsPanels::BindControlSliders() {
  MenuSounds::Click();
  if (UiSlider* s = TwistSpeedSlider.Get()) s->SetValueWithoutNotify(Options().TwistSensitivity);
  if (UiSlider* s = PinchSpeedSlider.Get()) s->SetValueWithoutNotify(Options().PinchSensitivity);
}

void SettingsPanels::SaveControls() {
  MenuSounds::Bad();
  MainMenuOptions::SaveSensitivities();
}

void SettingsPanels::NextGraphicsQuality() {
  MenuSounds::Click();
  OptionsManager& options = Options();
  // The clamp comes before the step, so an out-of-range value still lands on a valid quality: 2
  // gives 3 % 3 = 0, 7 is clamped to 2 and also gives 0, and -1 is clamped to 0 and gives 1.
  options.GraphicsQuality = (std::clamp(options.GraphicsQuality, 0, 2) + 1) % 3;
  DataAccess::StoreOption("GRAPHICS_QUALITY", std::to_string(options.GraphicsQuality));
  options.ApplyGraphicsQuality();
  RefreshGraphicsButton();
}

void SettingsPanels::RefreshGraphicsButton() {
  // Clamped here too, because the label can be refreshed before a press has brought the field into
  // 0 to 2.
  if (UiButton* b = GraphicsButton.Get())
    b->Label = std::string("Graphics: ") + QualityName(static_cast<GraphicsQuality>(std::clamp(Options().GraphicsQuality, 0, 2)));
}

void SettingsPanels::OpenDisableTooltipsConfirmationPanel() {
  MenuSounds::Click();
  const bool on = OptionsManager::Instance()->ShowTooltips;
  // The children are found by name; if one is missing, its text stays as it was and the panel is
  // still shown.
  if (SceneObject* panel = DisableTooltipsNotificationPanel.Get())
    if (Transform* box = panel->GetTransform().Find("Box")) {
      if (Transform* message = box->Find("Message"))
        if (auto* text = message->Object().GetComponent<UiText>())
          text->SetText(on ? "Switch the tooltips off? This button switches them on again."
                           : "The tooltips are off. Switch them on? Each tip shows once more.");
      if (Transform* yes = box->Find("YesButton"))
        if (auto* button = yes->Object().GetComponent<UiButton>()) button->Label = on ? "Switch Off" : "Switch On";
    }
  Show(DisableTooltipsNotificationPanel, true);
}

void SettingsPanels::CloseDisableTooltipsConfirmationPanel() {
  MenuSounds::Bad();
  Show(DisableTooltipsNotificationPanel, false);
}

void SettingsPanels::SwitchTooltips() {
  MenuSounds::Good();
  // Flips the flag as it stands at the answer, not the value the question was worded from.
  MainMenuOptions::SetTooltips(!OptionsManager::Instance()->ShowTooltips);
  Show(DisableTooltipsNotificationPanel, false);
}

Handle<SceneObject>& SettingsPanels::TooltipPanel(Tooltip tooltip) {
  switch (tooltip) {
    case Tooltip::Biomes:
      return TooltipPanelBiomes;
    case Tooltip::Courses:
      return TooltipPanelCourses;
    case Tooltip::TeePin:
      return TooltipPanelTeePin;
    // GameMode lands here, as would a Tooltip value added without its own case.
    default:
      return TooltipPanelGameMode;
  }
}

void SettingsPanels::OpenTooltip(Tooltip tooltip) {
  MenuSounds::Click();
  Show(TooltipPanel(tooltip), true);
}

void SettingsPanels::CloseTooltip(Tooltip tooltip) {
  MenuSounds::Click();
  struct Shown {
    const char* key;
    bool OptionsManager::*field;
  };
  // Rows stand in the order of Tooltip, whose value is the index: TeePin is 3 and picks the fourth
  // row. A new tooltip needs its row at the matching place.
  static constexpr Shown kShown[] = {{"TOOLTIP_SHOWN_GAME_MODE", &OptionsManager::TooltipShownGameMode},
                                     {"TOOLTIP_SHOWN_BIOMES", &OptionsManager::TooltipShownBiomes},
                                     {"TOOLTIP_SHOWN_COURSES", &OptionsManager::TooltipShownCourses},
                                     {"TOOLTIP_SHOWN_TEEPIN", &OptionsManager::TooltipShownTeePin}};
  const Shown& shown = kShown[static_cast<size_t>(tooltip)];
  MainMenuOptions::SaveFlag(shown.key, true);
  Options().*shown.field = true;
  Show(TooltipPanel(tooltip), false);
}

}  // namespace kestrin

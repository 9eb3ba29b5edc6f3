/*
 * Moves between menu pages by showing and hiding panels, on two levels. FromHome trades the home
 * screen for a first-level page, and Swap trades a first-level page for one beneath it, such as
 * settings for audio. Neither looks at which panel is active, so a page must be opened from its
 * own parent or the panel really on show stays up.
 */
#include "menus/MenuFlowMapper.h"

#include "platform/SceneObject.h"
#include "platform/ui/UiHandles.h"
#include "services/SurveyManager.h"
#include "platform/ui/UiSelectable.h"

namespace kestrin {

void MenuFlowMapper::Swap(const Handle<SceneObject>& hide, const Handle<SceneObject>& show) {
  Show(hide, false);
  Show(show, true);
}

void MenuFlowMapper::FromHome(const Handle<SceneObject>& page, bool open) {
  // Both home panels take the opposite state of the page: open = true hides the two and shows the
  // page, false reverses it.
  Show(GlobalPanel, !open);
  Show(MainMenuPanel, !open);
  Show(page, open);
}

void MenuFlowMapper::OpenPlayMenuPanel() { FromHome(PlayMenuPanel, true); }
void MenuFlowMapper::ClosePlayMenuPanel() { FromHome(PlayMenuPanel, false); }
void MenuFlowMapper::OpenPlayerMenuPanel() { FromHome(PlayerMenuPanel, true); }
void MenuFlowMapper::ClosePlayerMenuPanel() { FromHome(PlayerMenuPanel, false); }
void MenuFlowMapper::OpenDiscsPanel() { FromHome(DiscsPanel, true); }
void MenuFlowMapper::CloseDiscsPanel() { FromHome(DiscsPanel, false); }

void MenuFlowMapper::OpenSettingsPanel() {
  // Calling an empty std::function throws, so an unset callback is skipped.
  if (RefreshGameServicesButtons) RefreshGameServicesButtons();
  FromHome(SettingsPanel, true);
}
void MenuFlowMapper::CloseSettingsPanel() { FromHome(SettingsPanel, false); }
void MenuFlowMapper::OpenInfoPanel() { FromHome(InfoPanel, true); }
void MenuFlowMapper::CloseInfoPanel() { FromHome(InfoPanel, false); }

// Player attributes and statistics return to the player menu, not to the home screen.
void MenuFlowMapper::OpenPlayerAttributesPanel() { Swap(PlayerMenuPanel, PlayerAttributesPanel); }
void MenuFlowMapper::ClosePlayerAttributesPanel() { Swap(PlayerAttributesPanel, PlayerMenuPanel); }
void MenuFlowMapper::OpenStatsPanel() { Swap(PlayerMenuPanel, StatsPanel); }
void MenuFlowMapper::CloseStatsPanel() { Swap(StatsPanel, PlayerMenuPanel); }
void MenuFlowMapper::OpenAudioPanel() { Swap(SettingsPanel, AudioPanel); }
void MenuFlowMapper::CloseAudioPanel() { Swap(AudioPanel, SettingsPanel); }
void MenuFlowMapper::OpenControlsPanel() { Swap(SettingsPanel, ControlsPanel); }
void MenuFlowMapper::CloseControlsPanel() { Swap(ControlsPanel, SettingsPanel); }

// The coins page opens from the summary bar over the home screen, whose buttons it hides.
void MenuFlowMapper::OpenGetCoinPanel() {
  // GlobalPanel is left alone here, unlike in FromHome.
  Show(MainMenuPanel, false);
  Show(GetCoinPanel, true);
  // Asked at each opening, so the button follows what the service offers at that moment.
  if (UiSelectable* survey = SurveyForCoinButton.Get()) survey->Interactable = SurveyManager::Instance()->IsSurveyAvailable();
}
void MenuFlowMapper::CloseGetCoinPanel() {
  Show(GetCoinPanel, false);
  Show(MainMenuPanel, true);
}

}  // namespace kestrin

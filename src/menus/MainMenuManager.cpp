/*
 * Shows one menu page at a time by switching panels on and off, with the confirmation, about and
 * supporter dialogs shown independently of the page. Page openers go through ShowOnly, which hides
 * the pages first, while dialogs are switched directly. Slider moves go to MainMenuOptions, and
 * the audio and touch pages read their values back from OptionsManager when opened. Play and Reset
 * run as short coroutines sharing one transition handle, which InTransition reads.
 */
#include "menus/MainMenuManager.h"

#include "audio/KestrinAudio.h"
#include "core/LogManager.h"
#include "audio/MenuSounds.h"
#include "menus/MainMenuOptions.h"
#include "options/OptionsManager.h"
#include "persistence/DataAccess.h"
#include "persistence/KestrinDatabaseManager.h"
#include "platform/FrameLoop.h"
#include "platform/SceneObject.h"
#include "platform/Settings.h"
#include "platform/WebAddress.h"
#include "platform/ui/UiHandles.h"
#include "services/AdsManager.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "progression/PlayerManager.h"
#include "progression/StatisticsManager.h"

namespace kestrin {

void MainMenuManager::Awake() {
  if (UiSlider* s = MusicVolumeSlider.Get()) s->OnValueChanged.Add([this](float v) { OnMusicVolumeSliderChange(v); });
  if (UiSlider* s = SFXVolumeSlider.Get()) s->OnValueChanged.Add([this](float v) { OnSFXVolumeSliderChange(v); });
  if (UiSlider* s = TwistSpeedSlider.Get()) s->OnValueChanged.Add([this](float v) { OnTwistSpeedSliderChange(v); });
  if (UiSlider* s = PinchSpeedSlider.Get()) s->OnValueChanged.Add([this](float v) { OnPinchSpeedSliderChange(v); });
  Show(DatabaseStepButtons, DatabaseStepsAllowed());
  Show(MainMenuCanvas, false);
}

void MainMenuManager::Start() { AdsManager::Instance()->InitializeAd(); }

// The match is exact, so True or 1 leaves the steps off.
bool MainMenuManager::DatabaseStepsAllowed() { return Settings::Get("developer_database_steps") == "true"; }

void MainMenuManager::OpenMainMenu() {
  LogManager::Write("MainMenu: Opening Main Menu.");
  if (auto* a = KestrinAudio::Instance()) a->PlayMenuMusic();
  Show(MainMenuCanvas, true);
  Show(Screen, true);
  MainState();
}

// Leaves MainMenuCanvas active and switches off what is under it. TransitionPanel is included
// because PlayTransition ends with it still on.
void MainMenuManager::CloseMainMenu() {
  Show(Screen, false);
  Show(MainMenuPanel, false);
  Show(TransitionPanel, false);
}

void MainMenuManager::Play() { transition = StartRoutine(PlayTransition()); }

// The pauses hand control back to the frame loop, so the transition panel can be drawn before the
// screen goes. The event comes last, so its listeners find Screen already off.
Routine MainMenuManager::PlayTransition() {
  co_await Seconds(0.001);
  Show(TransitionPanel, true);
  co_await Seconds(0.001);
  Show(Screen, false);
  OnOpenPlayMenu.Raise();
}

// The reset, quit, about, supporter and tooltip dialogs are not in this list, so a page change
// leaves them as they are.
void MainMenuManager::ResetPanels() {
  Show(Screen, true);
  for (auto* panel :
       {&MainMenuPanel, &OptionsMenuPanel, &DatabasePanel, &AudioOptionsPanel, &TouchOptionsPanel, &TransitionPanel})
    Show(*panel, false);
}

void MainMenuManager::ShowOnly(SceneObject* panel) {
  ResetPanels();
  if (panel) panel->SetActive(true);
}

void MainMenuManager::MainState() { ShowOnly(MainMenuPanel.Get()); }

void MainMenuManager::OpenOptions() {
  MenuSounds::Click();
  ShowOnly(OptionsMenuPanel.Get());
}

void MainMenuManager::CloseOptions() {
  MenuSounds::Bad();
  MainState();
}

void MainMenuManager::OpenAudioOptions() {
  MenuSounds::Click();
  ShowOnly(AudioOptionsPanel.Get());
  const OptionsManager& o = *OptionsManager::Instance();
  // Set without notifying, or filling the slider in would run its change handler and pass the
  // value on as if the player had moved it.
  if (UiSlider* s = MusicVolumeSlider.Get()) s->SetValueWithoutNotify(o.MusicVolume);
  if (UiSlider* s = SFXVolumeSlider.Get()) s->SetValueWithoutNotify(o.SFXVolume);
}

// Slider moves only pass the new value on; the save is requested once, here, on leaving the page.
void MainMenuManager::CloseAudioOptions() {
  MenuSounds::Bad();
  MainMenuOptions::SaveVolumes();
  ShowOnly(OptionsMenuPanel.Get());
}

void MainMenuManager::OpenTouchOptions() {
  MenuSounds::Click();
  ShowOnly(TouchOptionsPanel.Get());
  const OptionsManager& o = *OptionsManager::Instance();
  if (UiSlider* s = TwistSpeedSlider.Get()) s->SetValueWithoutNotify(o.TwistSensitivity);
  if (UiSlider* s = PinchSpeedSlider.Get()) s->SetValueWithoutNotify(o.PinchSensitivity);
}

void MainMenuManager::CloseTouchOptions() {
  MenuSounds::Bad();
  MainMenuOptions::SaveSensitivities();
  ShowOnly(OptionsMenuPanel.Get());
}

void MainMenuManager::OpenDatabase() {
  MenuSounds::Click();
  ShowOnly(DatabasePanel.Get());
  Show(DatabaseStepButtons, DatabaseStepsAllowed());
  RefreshDatabaseVersion();
}

void MainMenuManager::CloseDatabase() {
  MenuSounds::Click();
  ShowOnly(OptionsMenuPanel.Get());
}

// The version is read back through DataAccess after an update, not assumed from the step that was
// asked for.
void MainMenuManager::RefreshDatabaseVersion() {
  if (UiText* t = DatabaseVersionText.Get()) t->SetText("Database version " + DataAccess::GetDatabaseVersion());
}

// Checks the setting itself because hiding the buttons does not stop a direct call.
void MainMenuManager::UpdateDatabase(const std::string& version) {
  if (!DatabaseStepsAllowed()) {
    LogManager::Write("MainMenu: Single database steps are for development only; ignored " + version + ".");
    return;
  }
  KestrinDatabaseManager::Instance()->UpdateDatabase(version);
  RefreshDatabaseVersion();
}

void MainMenuManager::UpdateDatabaseToLatest() {
  MenuSounds::Good();
  KestrinDatabaseManager::Instance()->UpdateToLatestVersion();
  RefreshDatabaseVersion();
}

void MainMenuManager::OnMusicVolumeSliderChange(float newValue) { MainMenuOptions::SetMusicVolume(newValue); }
void MainMenuManager::OnSFXVolumeSliderChange(float newValue) { MainMenuOptions::SetSFXVolume(newValue); }
void MainMenuManager::OnTwistSpeedSliderChange(float newValue) { MainMenuOptions::SetTwistSensitivity(newValue); }
void MainMenuManager::OnPinchSpeedSliderChange(float newValue) { MainMenuOptions::SetPinchSensitivity(newValue); }

void MainMenuManager::OpenToggleTooltipsConfirmation() {
  MenuSounds::Click();
  if (UiText* t = ToggleTooltipsConfirmationText.Get())
    t->SetText(OptionsManager::Instance()->ShowTooltips ? "Disable Tooltips?" : "Enable Tooltips?");
  Show(ToggleTooltipsConfirmationPanel, true);
}

void MainMenuManager::ToggleTooltips() {
  MenuSounds::Good();
  // Inverts the current value, the same one the question was worded from: with tooltips on, the
  // text asks to disable them and this passes false.
  MainMenuOptions::SetTooltips(!OptionsManager::Instance()->ShowTooltips);
  Show(ToggleTooltipsConfirmationPanel, false);
}

void MainMenuManager::CloseToggleTooltipsConfirmation() {
  MenuSounds::Bad();
  Show(ToggleTooltipsConfirmationPanel, false);
}

void MainMenuManager::OpenResetConfirmation() {
  MenuSounds::Click();
  Show(ResetConfirmationPanel, true);
}

void MainMenuManager::CloseResetConfirmation() {
  MenuSounds::Bad();
  Show(ResetConfirmationPanel, false);
}

// Shares the handle with Play, so InTransition follows whichever was started last.
void MainMenuManager::Reset() { transition = StartRoutine(ResetTransition()); }

Routine MainMenuManager::ResetTransition() {
  co_await Seconds(0.001);
  Show(TransitionPanel, true);
  Show(ResetConfirmationPanel, false);
  co_await Seconds(0.001);
  MenuSounds::Good();
  KestrinDatabaseManager::Instance()->InitializeDatabase();
  KestrinDatabaseManager::Instance()->ResetKestrinDatabase();
  // The reloads below must wait for this, or they could read a database that is not ready. Until
  // it turns true the transition panel stays up and InTransition keeps returning true.
  co_await Until([] { return KestrinDatabaseManager::Instance()->Initialized; });
  OptionsManager::Instance()->Init();
  StatisticsManager::Instance()->Init();
  // The one player record must follow the erased file, or the next save would write the old
  // coins and levels back over the fresh ones.
  PlayerManager::Instance()->ReloadPlayer();
  // Follows OptionsManager's Init because the volumes are held there and have just been reloaded.
  if (auto* a = KestrinAudio::Instance()) a->RefreshVolume();
  Show(TransitionPanel, false);
}

void MainMenuManager::OpenQuitConfirmation() {
  MenuSounds::Bad();
  Show(QuitConfirmationPanel, true);
}

void MainMenuManager::CloseQuitConfirmation() {
  MenuSounds::Bad();
  Show(QuitConfirmationPanel, false);
}

void MainMenuManager::Quit() {
  MenuSounds::Good();
  LogManager::Write("MainMenu: Quit.");
  FrameLoop::Quit();
}

void MainMenuManager::OpenAboutPage() {
  MenuSounds::Click();
  Show(AboutPanel, true);
}

void MainMenuManager::CloseAboutPage() {
  MenuSounds::Bad();
  Show(AboutPanel, false);
}

void MainMenuManager::OpenPatreonPage() {
  MenuSounds::Click();
  Show(PatreonPanel, true);
}

void MainMenuManager::ClosePatreonPage() {
  MenuSounds::Bad();
  Show(PatreonPanel, false);
}

// Opens no panel: it plays the click and goes straight to the play transition.
void MainMenuManager::OpenAnnouncementPanel() {
  MenuSounds::Click();
  Play();
}

void MainMenuManager::DismissAlphaMessage() {
  MenuSounds::Click();
  // The flag is both saved and changed in OptionsManager, so the choice also counts in the running
  // game.
  MainMenuOptions::SaveFlag("SHOW_ALPHA_MESSAGE", false);
  OptionsManager::Instance()->ShowAlphaMessage = false;
  Play();
}

// There is no default case, so a compiler can warn when a new Link has no name here; the return
// after the switch is reached just for a value outside the enum.
const char* MainMenuManager::LinkSetting(Link link) {
  switch (link) {
    case Link::Supporter:
      return "supporter_page";
    case Link::Social1:
      return "social_page_1";
    case Link::Social2:
      return "social_page_2";
    case Link::GameWebPage:
      return "game_web_page";
    case Link::MakerWebPage:
      return "maker_web_page";
  }
  return "";
}

// LinkSetting gives a key, not an address; the address is looked up at each call, so a changed
// setting applies to the next click.
void MainMenuManager::OpenLink(Link link) { WebAddress::Open(Settings::Get(LinkSetting(link))); }

}  // namespace kestrin

// Opening and closing the play menu, the two modes, the course and biome pagers and whether
// play is allowed.
#include <algorithm>
#include <cctype>

#include "audio/KestrinAudio.h"
#include "core/LogManager.h"
#include "equipment/CourseManager.h"
#include "formulas/Utility.h"
#include "holegen/HoleEngine.h"
#include "holeplay/CodeCourse.h"
#include "holeplay/HoleManager.h"
#include "holeplay/ScorecardControl.h"
#include "holegen/DailyHole.h"
#include "menus/MenuFlowMapper.h"
#include "menus/PlayMenuManager.h"
#include "menus/PlayMenuWidgets.h"
#include "menus/PlayerPanels.h"
#include "menus/SettingsPanels.h"
#include "multiplayer/AvatarManager.h"
#include "multiplayer/MultiplayerManager.h"
#include "options/OptionsManager.h"
#include "persistence/DataAccess.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "services/GameServicesManager.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiElement.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiText.h"
#include "progression/AchievementManager.h"
#include "progression/PlayerManager.h"
#include "progression/StatisticsManager.h"

namespace kestrin {

using namespace playmenu;

namespace {
// A list index that a reset or a shorter list left behind comes back inside the list.
int Clamped(int index, size_t size) {
  if (size == 0) return 0;
  return std::clamp(index, 0, static_cast<int>(size) - 1);
}

int Wrapped(int index, size_t size) {
  if (size == 0) return 0;
  const int n = static_cast<int>(size);
  return ((index % n) + n) % n;
}
}  // namespace

void PlayMenuManager::Awake() {
  Singleton<PlayMenuManager>::Awake();
  Show(PlayMenuCanvas, false);
}

void PlayMenuManager::Start() {
  coinsSource = PlayerManager::Instance();
  if (coinsSource) coinsToken = coinsSource->OnCoinsShown.Add([this](int) { RefreshPriceButtons(); });
}

void PlayMenuManager::OnDestroy() {
  if (PlayerManager* players = coinsSource.Get()) players->OnCoinsShown.Remove(coinsToken);
  Singleton<PlayMenuManager>::OnDestroy();
}

void PlayMenuManager::RefreshPriceButtons() {
  const int coins = PlayerManager::Instance()->CurrentPlayer.Money;
  if (CurrentCourse && !CurrentCourse->Open && RoundEngine::Instance()->CurrentThrowMode == ThrowMode::PracticeRound) {
    const bool affordable = coins >= CurrentCourse->SeasonPassCost;
    Enable(CourseControlPurchaseButton, affordable);
    Tint(CoursePurchaseButtonText, affordable ? CoinColor : CoinDisabledColor);
    Tint(CoursePurchaseButtonCoinImage, affordable ? CoinColor : CoinDisabledColor);
  }
  if (CurrentCourse && RoundEngine::Instance()->CurrentThrowMode == ThrowMode::PracticeRound) {
    const int price = CourseManager::BlueTeePrice(*CurrentCourse);
    ResetPurchaseDisplay(CourseSettingsBlueTeePurchaseButton.Get(), CourseSettingsBlueTeePurchaseValueText.Get(),
                         CourseSettingsBlueTeePurchaseCoinImage.Get(), price);
    ResetPurchaseDisplay(CourseSettingsBlueBasketPurchaseButton.Get(), CourseSettingsBlueBasketPurchaseValueText.Get(),
                         CourseSettingsBlueBasketPurchaseCoinImage.Get(),
                         CourseManager::BlueBasketPrice(*CurrentCourse));
  }
}

void PlayMenuManager::OpenPlayMenu() {
  LogManager::Write("PlayMenu: Opening Play Menu.");
  MultiplayerManager::Instance()->Log();
  SubscribeMatchHandlers();
  // A hole session that starts while the menu is up owns the hole: the preview lets go of it.
  if (HoleManager::Instantiated() && !holeSessionToken)
    holeSessionToken = HoleManager::Instance()->OnStateEntered.Add([this](HoleSceneState) { StopPreview(); });
  // The game-services page left open before (a saved game loaded from it restarts the game)
  // does not come back over the menu.
  if (SettingsPanels* settings = World::Get().FindObjectOfType<SettingsPanels>(true))
    Show(settings->GameServicesPanel, false);
  Show(PlayMenuCanvas, true);
  open = true;

  RoundEngine* rounds = RoundEngine::Instance();
  if (rounds->CurrentRound.RoundId == -1) rounds->Reset();
  if (HoleEngine::Instantiated() && !HoleEngine::Instance()->Tees.empty()) LoadHoleCamera(false);

  KestrinAudio::Instance()->PlayMenuMusic();
  GameServicesManager* services = GameServicesManager::Instance();
  services->Reset();
  OptionsManager* options = OptionsManager::Instance();
  if (!options->DisableGameServices) {
    if (!services->Authenticated) services->Authenticate();
    if (AchievementManager::ChecksEnabled()) {
      StatisticsManager* stats = StatisticsManager::Instance();
      AchievementManager* achievements = AchievementManager::Instance();
      achievements->CheckHolesPlayedAchievement(stats->HolesPlayed);
      achievements->CheckTotalThrowsAchievement(stats->ThrowsTotal);
      achievements->CheckAcesAchievement(stats->HoleResultAces);
      achievements->CheckBirdiesAchievement(stats->HoleResultBirdies);
      achievements->CheckVideosWatchedAchievement(stats->VideosWatched);
    }
  }

  // The menu's tooltips have had their one showing once the menu opens, but a fresh player's
  // first holes still teach the meter, the throw settings and the sliders: tips go off here
  // only once the hole's three have each been closed.
  // (Stored only when it changes: an opening that changes nothing writes nothing.)
  Good();
  if (options->TooltipShownPowerMeter && options->TooltipShownThrowSettings && options->TooltipShownSliders) {
    if (options->ShowTooltips) DataAccess::SaveOption("SHOW_TOOLTIPS", "false");
    options->ShowTooltips = false;
  }

  // The player summary shows with the menu flow's header, which the flow itself shows and hides.

  if (MatchConnected()) {
    CurrentTeeIndex = CurrentBasketIndex = 1;
    OpenLobby();
  } else {
    CurrentTeeIndex = options->CurrentTeeIndex;
    CurrentBasketIndex = options->CurrentBasketIndex;
    AvatarManager* avatars = AvatarManager::Instance();
    avatars->RemoteAvatar()->SetActive(false);
    avatars->SetLocalAvatarName("");
  }

  // The player side comes up with the player as stored.
  PlayMenuHome();
  PlayMenuLoad();
}

void PlayMenuManager::ClosePlayMenu() {
  LogManager::Write("PlayMenu: Closing Play Menu.");
  UnsubscribeMatchHandlers();
  if (holeSessionToken && HoleManager::Instantiated()) HoleManager::Instance()->OnStateEntered.Remove(holeSessionToken);
  holeSessionToken = 0;
  // Nothing builds behind a closed menu: the hole handed on is whole by now, and a reopening
  // builds afresh.
  StopPreview();
  Show(PlayMenuCanvas, false);
  open = false;
}

void PlayMenuManager::PlayMenuLoad() {
  RoundEngine* rounds = RoundEngine::Instance();
  roundData = DataAccess::GetRoundInProgress();
  bool resumed = false;
  if (roundData.RoundId != -1 && roundData.RoundStatus == 0) {
    // Takes up the stored round; one whose holes all have results is finished here instead.
    resumed = rounds->ResumeRoundInProgress();
    roundData = DataAccess::GetRoundInProgress();
  }
  if (resumed) {
    const RoundData& round = rounds->CurrentRound;
    CurrentCourse = CodeCourse::Of(round);
    SetText(RoundInProgressCourseNameText, CurrentCourse->CourseName);
    if (ScorecardControl* card = RoundScorecard.Get()) {
      card->Reset();
      card->CurrentHoleNumber = round.CurrentHoleNumber;
      if (card->CourseNameText) card->CourseNameText->SetText(CurrentCourse->CourseName);
      card->BindHoleResults(&rounds->HoleResults, false);
      if (card->RoundScoreText) card->RoundScoreText->SetText(rounds->RoundScoreString());
      card->SetLengthMarks(round.CurrentTeeLength, round.CurrentBasketLength);
    }
    CurrentTeeIndex = round.CurrentTeeLength;
    CurrentBasketIndex = round.CurrentBasketLength;
    // The pager shows the round's course.
    const std::vector<Course> courses = DataAccess::GetCourses();
    for (size_t i = 0; i < courses.size(); ++i)
      if (courses[i].CourseId == round.CourseId) CurrentCourseIndex = static_cast<int>(i);
    Show(RoundInProgressPanel, true);
    Show(RoundInProgressForwardButton, true);
    Show(MultiplayerButton, false);
  } else {
    rounds->Reset();
    SetText(RoundInProgressCourseNameText, "");
    Show(RoundInProgressPanel, false);
    Show(RoundInProgressForwardButton, false);
    rounds->CurrentThrowMode = ThrowMode::QuickPlay;
    Show(MultiplayerButton, true);
  }
  LoadDefaultThrowSettings();
  if (!MatchConnected()) RefreshHoleEngine(false);
  FirstLoad = false;
}

void PlayMenuManager::LoadDefaultThrowSettings() {
  BindCurrentThrowMode();
  LoadCourses();
  LoadBiomes();
  // A stored length outside the four comes back to white.
  if (CurrentTeeIndex < 0 || CurrentTeeIndex > 3) CurrentTeeIndex = 1;
  if (CurrentBasketIndex < 0 || CurrentBasketIndex > 3) CurrentBasketIndex = 1;
  SelectTee(CurrentTeeIndex, false);
  SelectBasket(CurrentBasketIndex, false);
  RefreshCurrentCourse(false);
  BindBiomeData();
}

void PlayMenuManager::LoadCourses() {
  Courses = DataAccess::GetCourses();
  CurrentCourseIndex = Clamped(CurrentCourseIndex, Courses.size());
  if (Courses.empty())
    CurrentCourse.reset();
  else
    CurrentCourse = Courses[static_cast<size_t>(CurrentCourseIndex)];
}

void PlayMenuManager::LoadBiomes() {
  Biomes = DataAccess::GetBiomes();
  CurrentBiomeIndex = Clamped(CurrentBiomeIndex, Biomes.size());
  if (Biomes.empty())
    CurrentBiome.reset();
  else
    CurrentBiome = Biomes[static_cast<size_t>(CurrentBiomeIndex)];
}

void PlayMenuManager::BindCurrentThrowMode() {
  switch (RoundEngine::Instance()->CurrentThrowMode) {
    case ThrowMode::PracticeRound:
      SetText(CourseBoxLabelText, "Course");
      SetText(CurrentThrowModeText, "Round");
      Show(CourseButton, true);
      Show(BiomeButton, false);
      break;
    case ThrowMode::QuickPlay:
      SetText(CourseBoxLabelText, "Biome");
      SetText(CurrentThrowModeText, "Quick Play");
      Show(CourseButton, false);
      Show(BiomeButton, true);
      break;
    default:
      break;
  }
}

void PlayMenuManager::CycleThrowMode() {
  Click();
  RoundEngine* rounds = RoundEngine::Instance();
  if (rounds->CurrentThrowMode == ThrowMode::QuickPlay) {
    // A round in progress keeps the lengths it is played with.
    if (rounds->CurrentRound.RoundId == -1) {
      rounds->CurrentRound.CurrentTeeLength = static_cast<int>(TeeLength::White);
      rounds->CurrentRound.CurrentBasketLength = static_cast<int>(BasketLength::White);
    }
    rounds->CurrentThrowMode = ThrowMode::PracticeRound;
    // The placeholder of quick play gives way to the course the pager points at.
    if (!Courses.empty()) CurrentCourse = Courses[static_cast<size_t>(Clamped(CurrentCourseIndex, Courses.size()))];
    RefreshCurrentCourse(true);
  } else if (rounds->CurrentThrowMode == ThrowMode::PracticeRound) {
    rounds->CurrentThrowMode = ThrowMode::QuickPlay;
    if (rounds->CurrentRound.RoundId == -1) rounds->CurrentRound.CourseCode.clear();
    CurrentCourse = Course();
    BindBiomeData();
  }
  BindCurrentThrowMode();
  RefreshHoleEngine(false);
}

void PlayMenuManager::RefreshCurrentCourse(bool refreshHoleEngine) {
  RoundEngine* rounds = RoundEngine::Instance();
  RoundData& round = rounds->CurrentRound;
  if (round.RoundId == -1) {
    if (CurrentCourse) {
      round.CourseId = CurrentCourse->CourseId;
      round.Length = CurrentCourse->HoleCount;
      // A fixed course chosen after a code's was set up plays that course, not the code.
      if (CurrentCourse->CourseId != CodeCourse::CourseId) round.CourseCode.clear();
    }
  } else {
    CurrentCourse = CodeCourse::Of(round);
  }
  if (!CurrentCourse) {
    // No course to show (the list is empty): nothing to name and nothing to play.
    SetText(CurrentCourseNameText, "");
    SetText(PagesLabelText, "0 of 0");
    RefreshThrowButton();
    return;
  }
  const Course& course = *CurrentCourse;
  // A blue length chosen elsewhere is not played on a course that has not opened it.
  if (rounds->CurrentThrowMode == ThrowMode::PracticeRound && round.RoundId == -1) {
    if (round.CurrentTeeLength == static_cast<int>(TeeLength::Blue) && !course.TeeBlueOpen)
      round.CurrentTeeLength = static_cast<int>(TeeLength::White);
    if (round.CurrentBasketLength == static_cast<int>(BasketLength::Blue) && !course.BasketBlueOpen)
      round.CurrentBasketLength = static_cast<int>(BasketLength::White);
  }

  SetText(CurrentCourseNameText, course.CourseName);
  SetText(CurrentDetailCourseNameText, course.CourseName);
  SetText(CoursePurchaseButtonText, std::to_string(course.SeasonPassCost));
  SetText(CurrentCourseHoleCountText, std::to_string(course.HoleCount));
  SetText(CurrentDetailCourseHoleCountText, std::to_string(course.HoleCount));

  struct Best {
    const Handle<UiText>& text;
    TeeLength tee;
    BasketLength basket;
  };
  for (const Best& b : {Best{CurrentCourseBestScoreWhiteWhiteText, TeeLength::White, BasketLength::White},
                        Best{CurrentCourseBestScoreWhiteBlueText, TeeLength::White, BasketLength::Blue},
                        Best{CurrentCourseBestScoreBlueWhiteText, TeeLength::Blue, BasketLength::White},
                        Best{CurrentCourseBestScoreBlueBlueText, TeeLength::Blue, BasketLength::Blue}}) {
    int score =
        DataAccess::GetCourseStatisticsSummary(course.CourseId, static_cast<int>(b.tee), static_cast<int>(b.basket));
    SetText(b.text, score == -1 ? "-" : Utility::RoundScoreString(score, course.HoleCount * 3));
  }

  SetText(CurrentCourseTeeValueText, LengthName(round.CurrentTeeLength));
  SetText(CurrentCourseBasketValueText, LengthName(round.CurrentBasketLength));
  // Each pager writes the page text only in its own mode, so the box never shows the other's.
  if (rounds->CurrentThrowMode != ThrowMode::QuickPlay)
    SetText(PagesLabelText, course.CourseId == CodeCourse::CourseId
                                ? std::string("My course")
                                : std::to_string(CurrentCourseIndex + 1) + " of " + std::to_string(Courses.size()));

  if (course.Open) {
    Show(CurrentCourseNameText, true);
    Show(CourseControlClosedScreen, false);
    Show(CourseControlPurchaseButton, false);
    // A code's course plays each hole at the lengths the code gives it.
    Enable(CourseSettingsButton, course.CourseId != CodeCourse::CourseId);
    Enable(CourseDetailsButton, true);
    if (!FirstLoad && refreshHoleEngine) RefreshHoleEngine(false);
  } else {
    Show(CurrentCourseNameText, false);
    Show(CourseControlClosedScreen, true);
    Show(CourseControlPurchaseButton, true);
    Enable(CourseSettingsButton, false);
    Enable(CourseDetailsButton, false);
    const bool affordable = PlayerManager::Instance()->CurrentPlayer.Money >= course.SeasonPassCost;
    Enable(CourseControlPurchaseButton, affordable);
    Tint(CoursePurchaseButtonText, affordable ? CoinColor : CoinDisabledColor);
    Tint(CoursePurchaseButtonCoinImage, affordable ? CoinColor : CoinDisabledColor);
  }
  RefreshThrowButton();
}

void PlayMenuManager::BindCourseData() {
  RefreshCurrentCourse(false);
  if (CurrentCourse) SetText(CourseNameText, CurrentCourse->CourseName);
}

void PlayMenuManager::RefreshCurrentBiome() {
  RoundData& round = RoundEngine::Instance()->CurrentRound;
  if (!CurrentBiome) {
    SetText(BiomeLabelText, "");
    SetText(PagesLabelText, "0 of 0");
    Show(BiomeControlClosedScreen, true);
    RefreshThrowButton();
    return;
  }
  round.CurrentBiomeTypeId = CurrentBiome->BiomeTypeId;
  const bool quickPlay = RoundEngine::Instance()->CurrentThrowMode == ThrowMode::QuickPlay;
  if (quickPlay)
    SetText(PagesLabelText, std::to_string(round.CurrentBiomeTypeId + 1) + " of " +
                                std::to_string(std::max<int>(0, static_cast<int>(Biomes.size()) - 1)));
  SetText(CurrentCourseTeeValueText, LengthName(round.CurrentTeeLength));
  SetText(CurrentCourseBasketValueText, LengthName(round.CurrentBasketLength));
  Show(BiomeLabelText, CurrentBiome->Open);
  Show(BiomeControlClosedScreen, !CurrentBiome->Open);
  RefreshThrowButton();
}

void PlayMenuManager::BindBiomeData() {
  RefreshCurrentBiome();
  if (!CurrentBiome) return;
  const int id = RoundEngine::Instance()->CurrentRound.CurrentBiomeTypeId;
  if (id == -1) {
    SetText(BiomeLabelText, "Random");
    if (RoundEngine::Instance()->CurrentThrowMode == ThrowMode::QuickPlay) SetText(PagesLabelText, "");
  } else {
    SetText(BiomeLabelText, BiomeName(id));
  }
}

void PlayMenuManager::PageCourse(int step) {
  RoundData& round = RoundEngine::Instance()->CurrentRound;
  // A round in progress is played on its own course with its own lengths: until it is
  // continued or discarded the pager moves nothing.
  if (round.RoundId != -1) {
    Bad();
    return;
  }
  Click();
  if (Courses.empty()) return;
  CurrentCourseIndex = Wrapped(CurrentCourseIndex + step, Courses.size());
  CurrentCourse = Courses[static_cast<size_t>(CurrentCourseIndex)];
  round.CurrentTeeLength = static_cast<int>(TeeLength::White);
  round.CurrentBasketLength = static_cast<int>(BasketLength::White);
  BindCourseData();
  RefreshHoleEngine(false);
}

void PlayMenuManager::PageBiome(int step) {
  Click();
  if (Biomes.empty()) return;
  CurrentBiomeIndex = Wrapped(CurrentBiomeIndex + step, Biomes.size());
  CurrentBiome = Biomes[static_cast<size_t>(CurrentBiomeIndex)];
  BindBiomeData();
  RefreshHoleEngine(false);
}

void PlayMenuManager::NextCourse() { PageCourse(1); }
void PlayMenuManager::PreviousCourse() { PageCourse(-1); }
void PlayMenuManager::NextBiome() { PageBiome(1); }
void PlayMenuManager::PreviousBiome() { PageBiome(-1); }

bool PlayMenuManager::ValidateThrowSettings() {
  roundData = DataAccess::GetRoundInProgress();
  switch (RoundEngine::Instance()->CurrentThrowMode) {
    case ThrowMode::PracticeRound:
      // An unfinished round is continued or discarded first; an empty list has nothing to play.
      return !Courses.empty() && CurrentCourse && CurrentCourse->Open && roundData.RoundId == -1;
    case ThrowMode::QuickPlay:
      // The day's hole is open to every player, whatever landscapes they have opened; so is a
      // code's hole in a landscape that is never for sale (no row of the biome list holds it).
      if (!Biomes.empty() && CurrentBiome && IsTodaysDailyHole()) return true;
      if (ManualSeed >= 0 && CurrentBiome && RoundEngine::Instance()->CurrentRound.CurrentBiomeTypeId >= 0 &&
          std::none_of(Biomes.begin(), Biomes.end(), [](const BiomeData& b) {
            return b.BiomeTypeId == RoundEngine::Instance()->CurrentRound.CurrentBiomeTypeId;
          }))
        return true;
      if (Biomes.empty() || !CurrentBiome || !CurrentBiome->Open) return false;
      return CurrentBiome->BiomeTypeId != -1 || !OpenRealBiomes().empty();
    default:
      return true;
  }
}

bool PlayMenuManager::IsTodaysDailyHole() const {
  if (!CurrentBiome || ManualSeed < 0) return false;
  const RoundData& round = RoundEngine::Instance()->CurrentRound;
  try {
    const HoleCode daily = DailyHole::For(DailyHole::Today());
    return daily.Seed == ManualSeed && daily.BiomeTypeId == round.CurrentBiomeTypeId &&
           static_cast<int>(daily.Tee) == round.CurrentTeeLength &&
           static_cast<int>(daily.Basket) == round.CurrentBasketLength;
  } catch (const std::exception&) {
    return false;
  }
}

void PlayMenuManager::RefreshThrowButton() {
  const bool allowed = ValidateThrowSettings();
  Show(PlayButton, allowed);
  Enable(ThrowButton, allowed);
  Tint(ThrowButtonText, allowed ? ButtonEnabledColor : ButtonDisabledColor);
  Tint(ThrowButtonImage, allowed ? ButtonEnabledColor : ButtonDisabledColor);
}

void PlayMenuManager::OpenCoursesPanel() {
  Click();
  Show(CoursesPanel, true);
}

void PlayMenuManager::CloseCoursesPanel() {
  Click();
  Show(CoursesPanel, false);
}

void PlayMenuManager::Back() {
  Bad();
  OnBackToMainMenu.Raise(false);
}

void PlayMenuManager::BadClick() { Bad(); }

void PlayMenuManager::PlayMenuHome() {
  // The discs page closes; the game setup stays where the player left it, so the next hole of
  // a round is one press away after a hole.
  if (MenuFlowMapper* flow = MenuFlow.Get(); flow && Shown(flow->DiscsPanel)) flow->CloseDiscsPanel();
  if (PlayerPanels* panels = World::Get().FindObjectOfType<PlayerPanels>(true)) {
    panels->RefreshPlayerData();
    panels->RefreshEditPlayerAttributeButtons();
  } else {
    PlayerManager::Instance()->ReloadPlayer();
  }
}

void PlayMenuManager::OpenPlayMenuGear() {
  Click();
  if (MenuFlowMapper* flow = MenuFlow.Get()) flow->OpenDiscsPanel();
}

void PlayMenuManager::ClosePlayMenuGear() {
  Click();
  if (MenuFlowMapper* flow = MenuFlow.Get()) flow->CloseDiscsPanel();
}

void PlayMenuManager::OpenPlayMenuThrow() {
  Click();
  LoadDefaultThrowSettings();
  if (MenuFlowMapper* flow = MenuFlow.Get()) flow->OpenPlayMenuPanel();
}

void PlayMenuManager::ClosePlayMenuThrow() {
  Click();
  if (MenuFlowMapper* flow = MenuFlow.Get()) flow->ClosePlayMenuPanel();
  // The hole behind the home screen is built again from the setup as it was left.
  RefreshHoleEngine(false);
}

void PlayMenuManager::OpenPlayMenuThrowType() { Bad(); }
void PlayMenuManager::OpenPlayMenuThrowConfiguration() { Bad(); }
void PlayMenuManager::OpenPlayMenuThrowConditions() { Bad(); }

void PlayMenuManager::ToggleThrowTypeArrows(bool active) {
  Show(ThrowTypeArrowLeft, active);
  Show(ThrowTypeArrowRight, active);
}

void PlayMenuManager::ToggleClientControls(bool active) {
  Show(BiomeArrowLeft, active);
  Show(BiomeArrowRight, active);
  Show(RefreshHoleEngineButton, active);
  Enable(TeePinButton, active);
  Enable(ManualSeedButton, active);
}

void PlayMenuManager::OpenDevPanel() {
  Click();
  Show(DevPanel, true);
}

void PlayMenuManager::CloseDevPanel() {
  Bad();
  Show(DevPanel, false);
}

std::string PlayMenuManager::LengthName(int length) {
  switch (length) {
    case 0:
      return "Red";
    case 1:
      return "White";
    case 2:
      return "Blue";
    case 3:
      return "Gold";
    default:
      return std::to_string(length);
  }
}

std::string PlayMenuManager::BiomeName(int biomeTypeId) {
  if (biomeTypeId == -1) return "Random";
  std::string name;
  if (HoleEngine::Instantiated())
    if (const Biome* biome = HoleEngine::Instance()->BiomeOfType(biomeTypeId)) name = biome->Title;
  return name.empty() ? std::to_string(biomeTypeId) : name;
}

}  // namespace kestrin

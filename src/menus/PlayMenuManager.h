#pragma once
// The play menu's game setup: the mode (a practice round on a fixed course or quick play of a
// generated hole), the course and biome pagers, tee and basket lengths with their purchases,
// the typed seed, the round in progress, and the live preview of the hole built behind the
// panels. Pressing play hands the prepared hole on through OnAdvanceToHole.
//
// The panels are assembled by the game scene (scene/PlayMenuScreens.cpp) and reach this
// component through the handles below; a missing widget is simply not touched, so the logic
// also runs without a screen.
#include <optional>
#include <string>
#include <vector>

#include "core/GameEvents.h"
#include "core/Singleton.h"
#include "equipment/Purse.h"
#include "holeplay/RoundEngine.h"
#include "persistence/CourseRecords.h"
#include "persistence/PlayRecords.h"
#include "platform/Event.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Random.h"
#include "platform/Routine.h"
#include "platform/services/GameServices.h"

namespace kestrin {

struct HoleCode;

class CoreCamera;
class MenuFlowMapper;
class SceneObject;
class ScorecardControl;
class UiButton;
class UiElement;
class UiImage;
class UiInputField;
class UiSlider;
class UiText;

enum class PlayMenuCameraView : int32_t { HoleCameraStart = 0, HoleCamera = 1, BasketCam = 2 };

// What a match sends to set up the next hole.
struct MatchHoleSettings {
  int Seed = -1;
  int BiomeTypeId = -1;
};

class PlayMenuManager : public Singleton<PlayMenuManager> {
 public:
  // Typed seeds run over the range the game draws from; -1 asks for a fresh draw.
  static constexpr int MaxSeed = 1000000000;

  // Setup state.
  std::vector<Course> Courses;
  int CurrentCourseIndex = 0;
  std::optional<Course> CurrentCourse;
  std::vector<BiomeData> Biomes;
  int CurrentBiomeIndex = 0;
  std::optional<BiomeData> CurrentBiome;
  int CurrentTeeIndex = 1;
  int CurrentBasketIndex = 1;
  int ManualSeed = -1;
  bool FirstLoad = true;
  RoundData roundData;
  Hole CurrentHole;
  Random rand;
  PlayMenuCameraView CurrentCameraView = PlayMenuCameraView::HoleCameraStart;
  vec4 ButtonEnabledColor{1, 1, 1, 1};
  vec4 ButtonDisabledColor{0.55f, 0.57f, 0.6f, 1};
  vec4 CoinColor{1, 0.84f, 0.3f, 1};
  vec4 CoinDisabledColor{0.55f, 0.57f, 0.6f, 1};

  // Raised when play is pressed and the hole is ready; KestrinCore opens the hole.
  AdvanceToHoleEvent OnAdvanceToHole;
  // Raised with false by the back button.
  BackToMainMenuEvent OnBackToMainMenu;

  // Panels and controls, as the scene sets them.
  Handle<UiElement> PlayMenuCanvas, LoadingScreen, BackgroundImage;
  Handle<UiSlider> LoadingSlider;
  Handle<UiText> LoadingStageText;
  Handle<UiElement> RoundInProgressPanel, RoundInProgressForwardButton, DiscardRoundConfirmationPanel;
  Handle<UiText> RoundInProgressCourseNameText;
  Handle<ScorecardControl> RoundScorecard;
  Handle<UiElement> RoundScorecardPanel, RoundScorecardBackButton, RoundScorecardLoadingImage;
  Handle<UiElement> CourseButton, BiomeButton;
  Handle<UiText> CourseBoxLabelText, CurrentThrowModeText, PagesLabelText;
  Handle<UiText> CurrentCourseNameText, CurrentDetailCourseNameText, CourseNameText;
  Handle<UiText> CurrentCourseHoleCountText, CurrentDetailCourseHoleCountText;
  Handle<UiText> CurrentCourseBestScoreWhiteWhiteText, CurrentCourseBestScoreWhiteBlueText,
      CurrentCourseBestScoreBlueWhiteText, CurrentCourseBestScoreBlueBlueText;
  Handle<UiText> CurrentCourseTeeValueText, CurrentCourseBasketValueText;
  Handle<UiElement> CourseControlClosedScreen, CoursePurchaseConfirmationPanel, CoursesPanel;
  Handle<UiButton> CourseControlPurchaseButton, CourseSettingsButton, CourseDetailsButton;
  Handle<UiText> CoursePurchaseButtonText;
  Handle<UiImage> CoursePurchaseButtonCoinImage;
  Handle<UiText> BiomeLabelText;
  Handle<UiElement> BiomeControlClosedScreen, BiomeArrowLeft, BiomeArrowRight;
  Handle<UiElement> CourseSettingsPanel, TeePurchaseConfirmationPanel, BasketPurchaseConfirmationPanel;
  Handle<UiButton> CourseSettingsBlueTeeButton, CourseSettingsBlueTeePurchaseButton;
  Handle<UiText> CourseSettingsBlueTeePurchaseValueText;
  Handle<UiImage> CourseSettingsBlueTeePurchaseCoinImage;
  Handle<UiButton> CourseSettingsBlueBasketButton, CourseSettingsBlueBasketPurchaseButton;
  Handle<UiText> CourseSettingsBlueBasketPurchaseValueText;
  Handle<UiImage> CourseSettingsBlueBasketPurchaseCoinImage;
  Handle<UiButton> TeePinButton, ManualSeedButton;
  Handle<UiElement> ManualSeedPanel, RefreshHoleEngineButton, ThrowTypeArrowLeft, ThrowTypeArrowRight;
  Handle<UiInputField> ManualSeedInput;
  Handle<UiText> ManualSeedMessageText;
  Handle<UiText> CurrentHoleNumberCaptionText, CurrentHoleNumberText, CurrentHoleDistanceText, HoleInfoCurrentBiomeText;
  Handle<UiText> CurrentHoleCodeText;  // the code of the hole on show
  Handle<UiElement> DailyHolePanel;
  Handle<UiText> DailyDateText, DailyCodeText, DailyResultText;
  // The day's board: its top ten, as the services answer.
  Handle<UiText> DailyTopText;
  Handle<UiElement> PlayButton;
  Handle<UiButton> ThrowButton;
  Handle<UiText> ThrowButtonText;
  Handle<UiImage> ThrowButtonImage;
  Handle<UiElement> MultiplayerButton, DevPanel, DemoReelCanvas;
  Handle<UiElement> PlayMenuPanel, FlyByPanel;
  // The scene's camera rig (the CoreCamera of CoreCameraManager), found on first use.
  CoreCamera* CameraRig();

  // Opening and closing (KestrinCore).
  void OpenPlayMenu();
  void ClosePlayMenu();
  bool IsOpen() const { return open; }

  // Loading the setup.
  void PlayMenuLoad();
  void LoadDefaultThrowSettings();
  void LoadCourses();
  void LoadBiomes();
  void BindCurrentThrowMode();
  void CycleThrowMode();
  void RefreshCurrentCourse(bool refreshHoleEngine);
  void BindCourseData();
  void RefreshCurrentBiome();
  void BindBiomeData();
  void NextCourse();
  void PreviousCourse();
  void NextBiome();
  void PreviousBiome();
  bool ValidateThrowSettings();
  void RefreshThrowButton();
  void OpenCoursesPanel();
  void CloseCoursesPanel();

  // Tee, basket and purchases.
  void SelectTee(int teeIndex, bool refreshCourse = true);
  void SelectBasket(int basketIndex, bool refreshCourse = true);
  void OpenCourseSettingsPanel();
  void CloseCourseSettingsPanel();
  void OpenCoursePurchaseConfirmation();
  void CloseCoursePurchaseConfirmation();
  void PurchaseCourse();
  void OpenTeePurchaseConfirmation();
  void CloseTeePurchaseConfirmation();
  void PurchaseTee();
  void OpenBasketPurchaseConfirmation();
  void CloseBasketPurchaseConfirmation();
  void PurchaseBasket();
  // Pays `levelCost` coins from the player record and stores it.
  void Purchase(int levelCost);
  // The player's coins for the shop and the unlocks: a purchase stores its rows and the player
  // less the price together, then the coins on show follow.
  static Purse Wallet();

  // The seed panel.
  void OpenManualSeed();
  void CloseManualSeed();
  // Takes the typed seed; a text that is no seed keeps the last one and leaves the panel open
  // with a message. True when the seed was taken.
  bool SetSeed();
  void RefreshHoleEngineClick();
  // Copies the code of the hole on show to the clipboard.
  void CopyHoleCode();
  // Sets quick play up for the hole of a code (its seed, biome, tee and pin) and builds it.
  void UseHoleCode(const HoleCode& code);
  // The daily hole's panel: today's hole and the player's first result of the day.
  void OpenDailyHole();
  // Asks the services for the day's top ten; the text says so while it waits or when it fails.
  void ShowDailyTopTen(const std::string& day);
  static std::string TopTenText(const LeaderboardPage& page);
  void CloseDailyHole();
  // Quick play on today's hole, set up behind the panel.
  void PlayDailyHole();
  // The quick-play setup is today's daily hole.
  bool IsTodaysDailyHole() const;
  // A decimal seed: -1 or 0..MaxSeed, blanks around it allowed; nothing for any other text.
  static std::optional<int> ParseSeed(const std::string& text);

  // Rounds.
  void OpenDiscardRoundConfirmation();
  void CloseDiscardRoundConfirmation();
  void DiscardCurrentRound();
  void ContinueCurrentRound();
  void OpenRoundScorecard();
  void CloseRoundScorecard();

  // The preview and the way to the hole.
  void RefreshHoleEngine(bool notify = false);
  // Stops a preview build and the demo reel (the hole session owns the hole now).
  void StopPreview();
  bool PreviewBuilding() const;
  // How many preview builds were started and how many ran to their end (a stopped one does not).
  int PreviewBuildsStarted() const { return buildsStarted; }
  int PreviewBuildsFinished() const { return buildsFinished; }
  void Field();
  bool LoadingHole() const { return loadHoleRoutine.IsRunning(); }
  void AdvanceToHole();
  void HolePreiewCamera();
  void TokenInUp();
  void StartDemoReel();
  void StopDemoReel();
  bool DemoReelRunning() const { return demoReelRoutine.IsRunning(); }

  // The play menu's pages: the game setup (throw) and the discs (gear) open from the home
  // screen through the menu flow; leaving the setup builds the preview again. The throw type,
  // configuration and conditions pages are not offered: their openers say so with a sound.
  Handle<MenuFlowMapper> MenuFlow;
  void PlayMenuHome();
  void OpenPlayMenuGear();
  void ClosePlayMenuGear();
  void OpenPlayMenuThrow();
  void ClosePlayMenuThrow();
  void OpenPlayMenuThrowType();
  void OpenPlayMenuThrowConfiguration();
  void OpenPlayMenuThrowConditions();

  // Other controls.
  void Back();
  void BadClick();
  void ToggleThrowTypeArrows(bool active);
  void ToggleClientControls(bool active);
  void OpenDevPanel();
  void CloseDevPanel();

  // The head-to-head side: what the match session asks of the menu while it is open.
  void OpenLobby();
  void NewHoleRequested(const MatchHoleSettings& settings);
  void HoleStartRequested();
  void CloseLobby();
  void Forfeit();
  void InviteAccepted();
  void Matched();
  bool MatchConnected() const;

  // The biome types a random hole may be built in: every open one (the random row itself never).
  static std::vector<int> OpenRealBiomes();
  // A biome type drawn from the open ones; nothing when none is open.
  std::optional<int> DrawRandomBiome();

  // Names shown for the lengths and the biome types.
  static std::string LengthName(int length);
  static std::string BiomeName(int biomeTypeId);

  // The price buttons against the coins as they are now: the locked course's and, in a round
  // set-up, the blue tee's and basket's (called whenever the coins shown change).
  void RefreshPriceButtons();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  // Pages with wrap-around; the course pager also puts tee and basket back to white.
  void PageCourse(int step);
  void PageBiome(int step);
  // After a blue length is bought: the lists again and the tee and pin panel refreshed.
  void ShowBoughtLength(const Handle<UiElement>& confirmation);
  Routine BuildHoleAsync(bool notify);
  Routine LoadHole();
  Routine DemoReel();
  void ShowPreviewBuildStage(float done, const std::string& next);
  void FinishPreviewBuild(bool notify);
  void LoadHoleCamera(bool basketView);
  // Loads the preset of a preview view on the first tee and basket (with a jump to it when
  // `bump`); nothing without a rig or a built hole.
  void LoadPreviewView(PlayMenuCameraView view, bool bump);
  bool PreviewPoses(SceneObject*& tee, SceneObject*& teeFocus, SceneObject*& basketFocus) const;
  void ResetPurchaseDisplay(UiButton* button, UiText* price, UiImage* coin, int cost);
  void SubscribeMatchHandlers();
  void UnsubscribeMatchHandlers();
  void ShowSeedMessage(const std::string& message);

  Handle<CoreCamera> rig;
  bool open = false;
  bool buildRealCourse = false;
  EventToken holeSessionToken = 0;
  std::vector<EventToken> matchTokens;  // the developer token builds the fixed hole instead
  RoutineHandle previewRoutine, engineBuild, loadHoleRoutine, demoReelRoutine;
  Handle<class PlayerManager> coinsSource;
  EventToken coinsToken = 0;
  int buildsStarted = 0;
  int buildsFinished = 0;
};

}  // namespace kestrin

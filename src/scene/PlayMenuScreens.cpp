/*
 * Builds the setup page of the play menu in code, with its fly-by view, pop-ups, loading cover,
 * scorecard and demo reel canvas, and ties them to one PlayMenuManager. Data goes one way at build
 * time: elements are created through a local kit and stored in the manager's fields, so the
 * manager can fill, show and hide them later. Control comes back through button handlers that call
 * the manager. The order of creation is also the stacking order on the page, so moving a block can
 * put a panel under or over another.
 */
#include "scene/PlayMenuScreens.h"

#include "scene/Icons.h"
#include "scene/MenuScreens.h"
#include "scene/MyCoursesScreens.h"

#include <functional>
#include <string>
#include <vector>

#include "equipment/DiscsUI.h"
#include "holeplay/ScorecardControl.h"
#include "menus/MenuFlowMapper.h"
#include "menus/MenuManager.h"
#include "menus/PlayMenuManager.h"
#include "menus/SettingsPanels.h"
#include "options/OptionsManager.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "scene/MenuKit.h"

namespace kestrin {

namespace {
using namespace menukit;
const vec4 kBuyGold{0.55f, 0.42f, 0.1f, 1};
// With an alpha of 0.92 this almost hides what it covers; it is laid over the course or biome name
// rather than replacing it.
const vec4 kLocked{0.32f, 0.12f, 0.1f, 0.92f};

// The "?" beside a control opens its one-time tip; it shows while tips are on and that tip has
// not been closed yet.
class TooltipOpeners : public Component {
 public:
  // Pairs a button with the options flag that says its tip was already closed. The flag is a
  // pointer to a member, so one loop can serve every tip without a switch over their names.
  struct Opener {
    Handle<UiElement> Button;
    bool OptionsManager::*Shown;
  };
  // Filled while the page is built, one entry for each call of tipButton. An entry whose button no
  // longer resolves is passed over in Update.
  std::vector<Opener> Openers;

  // Polls the options instead of waiting for a signal, so a tip closed elsewhere or a change of
  // the tips setting shows at the next update. An OptionsManager must exist by then, as the
  // instance is read directly.
  void Update() override {
    const OptionsManager* options = OptionsManager::Instance();
    for (const Opener& o : Openers)
      if (UiElement* b = o.Button.Get()) {
        // Both conditions count: with tips on and the flag still false the button shows; once the
        // flag is true, or with tips off, it hides.
        const bool wanted = options->ShowTooltips && !(options->*o.Shown);
        // Touches the object only when its state differs, so an unchanged button is not switched
        // again on each update.
        if (b->Object().ActiveSelf() != wanted) b->Object().SetActive(wanted);
      }
  }
};

// Adds the pop-up to the kit's building calls. Those calls share one layout rule: anchor, size,
// offset, pivot, with {0, 0} at the top left, {1, 1} at the bottom right and y growing downwards.
// An offset of {-24, -24} at anchor and pivot {1, 1} therefore sits 24 units in from the bottom
// right corner.
class Screens : public Kit {
 public:
  Screens(World& world, PlayMenuManager& menu) : Kit{world}, menu(menu) {}

  // A pop-up: a dim cover over the whole screen (it takes the taps meant for what lies
  // behind) with a card in the middle. The cover carries the name and is what is shown and
  // hidden; the card is returned for the contents.
  SceneObject* Modal(const std::string& name, SceneObject* parent, vec2 size, const std::string& title,
                     UiElement** root = nullptr) {
    // The cover, not the card, hangs from the given parent, so hiding the cover takes the card and
    // its contents with it.
    auto* cover = Object(name, parent)->AddComponent<UiPanel>();
    cover->Stretch(0);
    cover->Color = kDim;
    cover->CornerRadius = 0;
    // Callers that open and close the pop-up need this element. Hiding the card alone would leave
    // the dim cover in place, still taking the taps.
    if (root) *root = cover;
    // The card gets the suffix "Card", which keeps the plain name for the cover; contents lie one
    // level deeper, under the card.
    UiPanel* card = Panel(name + "Card", &cover->Object(), {0.5f, 0.5f}, size, {0, 0}, {0.5f, 0.5f}, kModalCard);
    // The title is 40 narrower than the card, a margin of 20 on each side: a card 760 wide gets a
    // title 720 wide. An empty title creates no text at all, which the scorecard uses to place its
    // own heading.
    if (!title.empty())
      Text(name + "Title", &card->Object(), title, 34, {0.5f, 0}, {size.x - 40, 60}, {0, 16}, {0.5f, 0})->Bold = true;
    // Pop-ups start hidden, so building them one after another never leaves one open over the
    // page.
    cover->Object().SetActive(false);
    return &card->Object();
  }

  PlayMenuManager& menu;
};
}  // namespace

// Needs a MenuManager instance and a MenuScreens whose canvas, page and fly-by panel are set,
// since they are used without a test. Near the end, disc shop rows without a wallet player get the
// play menu's wallet, while rows that have one keep it. The canvas is switched off last, after
// everything on it has been wired.
PlayMenuManager* AddPlayMenuScreens(World& world, const MenuScreens& menus) {
  auto* menu = world.CreateObject("PlayMenuManager")->AddComponent<PlayMenuManager>();
  // Registered before the screens are built, so the menu manager already knows this object while
  // the rest is being put together.
  MenuManager::Instance()->PlayMenuManager = menu;
  // The handlers below capture this pointer by value. They call it whenever a button is tapped,
  // long after this function has returned, so the manager has to live as long as its buttons.
  PlayMenuManager* m = menu;
  // The kit is a local and ends with this function. A button handler must therefore never capture
  // it by reference; the ones below hold the manager or plain values.
  Screens s(world, *menu);

  // The preview looks at the hole through the scene's camera rig (CoreCameraManager).

  // The setup goes into the play-menu canvas of the menu flow: its page and its fly-by view.
  SceneObject* canvasObject = menus.PlayMenuCanvas;
  SceneObject* pageObject = menus.PlayMenuPanel;
  // The canvas, page and fly-by panel come from the menu flow and are only looked up here; this
  // function adds children to them and does not create them.
  menu->PlayMenuCanvas = canvasObject->GetComponent<UiCanvas>();
  menu->PlayMenuPanel = pageObject->GetComponent<UiElement>();
  menu->FlyByPanel = menus.FlyByPanel->GetComponent<UiElement>();
  menu->MenuFlow = world.FindObjectOfType<MenuFlowMapper>(true);

  // Behind the page's controls: the backdrop while no hole exists yet.
  auto* background = s.Object("BackgroundImage", pageObject)->AddComponent<UiImage>();
  // Fills the page and comes first among the children added here, so the controls lie over it. It
  // takes no taps, which leaves them to whatever else is under the finger.
  background->Stretch(0);
  background->Color = {0.12f, 0.22f, 0.16f, 1};
  background->RaycastTarget = false;
  menu->BackgroundImage = background;

  // The mode box, top left.
  SceneObject* modeBox = &s.Panel("ModeBox", pageObject, {0, 0}, {500, 440}, {24, 24}, {0, 0})->Object();
  // The caption is empty because the mode name is a text of its own, added below, which the
  // manager can rewrite. The two arrows are also plain texts: a tap anywhere on the button makes
  // the same call, whichever side it lands on.
  UiButton* modeButton = s.Button("ThrowModeButton", modeBox, "", {0, 0}, {400, kRowHeight}, {20, 20}, {0, 0},
                                  [m] { m->CycleThrowMode(); });
  modeButton->Color = {0.2f, 0.3f, 0.42f, 1};
  UiText* modeText = s.Text("CurrentThrowModeText", &modeButton->Object(), "Quick Play", 36, {0.5f, 0.5f}, {300, 80},
                            {0, 0}, {0.5f, 0.5f});
  modeText->Bold = true;
  menu->CurrentThrowModeText = modeText;
  // The mode button turns over between the two modes.
  s.Text("ThrowModeHintLeft", &modeButton->Object(), "<", 30, {0, 0.5f}, {40, 80}, {16, 0}, {0, 0.5f})->Color = kMuted;
  s.Text("ThrowModeHintRight", &modeButton->Object(), ">", 30, {1, 0.5f}, {40, 80}, {-16, 0}, {1, 0.5f})->Color =
      kMuted;
  // One caption serves both choosers, which share the place below it. It ends at 118 + 34 = 152,
  // just above their top edge at 156.
  menu->CourseBoxLabelText =
      s.Text("CourseBoxLabelText", modeBox, "Biome", 24, {0, 0}, {460, 34}, {20, 118}, {0, 0}, UiAlign::Start);

  // The course chooser.
  SceneObject* courseBox = &s.Group("CourseButton", modeBox, {0, 0}, {460, 270}, {20, 156}, {0, 0})->Object();
  // The whole group is stored, so hiding this one element takes the arrows, the name and the
  // buttons of the course chooser away together.
  menu->CourseButton = courseBox->GetComponent<UiPanel>();
  // The arrows and the name share a row of 460: each arrow takes 88 and the centred name 270,
  // which leaves (460 - 270) / 2 - 88 = 7 between them.
  s.Button("PreviousCourseButton", courseBox, "<", {0, 0}, {88, 100}, {0, 0}, {0, 0}, [m] { m->PreviousCourse(); });
  s.Button("NextCourseButton", courseBox, ">", {1, 0}, {88, 100}, {0, 0}, {1, 0}, [m] { m->NextCourse(); });
  UiText* courseName = s.Text("CurrentCourseNameText", courseBox, "", 28, {0.5f, 0}, {270, 100}, {0, 0}, {0.5f, 0});
  courseName->Bold = true;
  menu->CurrentCourseNameText = courseName;
  // Has the size and place of the course name and is created after it, so it covers the name while
  // shown. It lets taps through and leaves the arrows free, so the player can still move on from a
  // locked course.
  UiPanel* closed = s.Panel("CourseControlClosedScreen", courseBox, {0.5f, 0}, {270, 100}, {0, 0}, {0.5f, 0}, kLocked);
  closed->RaycastTarget = false;
  s.Text("CourseControlClosedText", &closed->Object(), "Locked course", 28, {0.5f, 0.5f}, {260, 90}, {0, 0},
         {0.5f, 0.5f});
  menu->CourseControlClosedScreen = closed;
  // Two buttons of 222 share the row of 460, with 16 between them.
  menu->CourseSettingsButton = s.Button("CourseSettingsButton", courseBox, "Tee & Pin", {0, 0}, {222, kRowHeight},
                                        {0, 112}, {0, 0}, [m] { m->OpenCourseSettingsPanel(); });
  menu->CourseDetailsButton = s.Button("CourseDetailsButton", courseBox, "Details", {1, 0}, {222, kRowHeight}, {0, 112},
                                       {1, 0}, [m] { m->OpenCoursesPanel(); });
  // Spans the full 460 at the same height as the two buttons above, so it lies over Tee & Pin and
  // Details whenever they are shown together.
  UiButton* buyCourse = s.Button("CourseControlPurchaseButton", courseBox, "", {0, 0}, {460, kRowHeight}, {0, 112},
                                 {0, 0}, [m] { m->OpenCoursePurchaseConfirmation(); });
  buyCourse->Color = kBuyGold;
  s.Text("CoursePurchaseLabel", &buyCourse->Object(), "Buy course", kFont, {0, 0.5f}, {260, 80}, {24, 0}, {0, 0.5f},
         UiAlign::Start);
  // The price is right-aligned and ends 70 from the edge. The coin takes the stretch from 20 to
  // 60, so a longer price grows to the left and never runs into it.
  menu->CoursePurchaseButtonText = s.Text("CoursePurchaseButtonText", &buyCourse->Object(), "", kFont, {1, 0.5f},
                                          {110, 80}, {-70, 0}, {1, 0.5f}, UiAlign::End);
  auto* courseCoin = s.Object("CoursePurchaseButtonCoinImage", &buyCourse->Object())->AddComponent<UiImage>();
  courseCoin->Place({1, 0.5f}, {40, 40}, {-20, 0}, {1, 0.5f});
  courseCoin->Circle = true;
  // Without this the coin would take the taps that land on it, and that part of the button would
  // be dead.
  courseCoin->RaycastTarget = false;
  menu->CourseControlPurchaseButton = buyCourse;
  menu->CoursePurchaseButtonCoinImage = courseCoin;

  // The biome chooser, in the same place.
  SceneObject* biomeBox = &s.Group("BiomeButton", modeBox, {0, 0}, {460, 270}, {20, 156}, {0, 0})->Object();
  // Same size and offset as the course group. The manager holds both groups and can swap the
  // choosers without moving anything else in the box.
  menu->BiomeButton = biomeBox->GetComponent<UiPanel>();
  // Unlike the course arrows, the biome arrows are kept by the manager, which can then change them
  // one by one.
  menu->BiomeArrowLeft =
      s.Button("BiomeArrowLeft", biomeBox, "<", {0, 0}, {88, 100}, {0, 0}, {0, 0}, [m] { m->PreviousBiome(); });
  menu->BiomeArrowRight =
      s.Button("BiomeArrowRight", biomeBox, ">", {1, 0}, {88, 100}, {0, 0}, {1, 0}, [m] { m->NextBiome(); });
  UiText* biomeLabel = s.Text("BiomeLabelText", biomeBox, "Random", 30, {0.5f, 0}, {270, 100}, {0, 0}, {0.5f, 0});
  biomeLabel->Bold = true;
  menu->BiomeLabelText = biomeLabel;
  UiPanel* biomeClosed =
      s.Panel("BiomeControlClosedScreen", biomeBox, {0.5f, 0}, {270, 100}, {0, 0}, {0.5f, 0}, kLocked);
  biomeClosed->RaycastTarget = false;
  s.Text("BiomeControlClosedText", &biomeClosed->Object(), "Locked: buy a course here", 24, {0.5f, 0.5f}, {260, 90},
         {0, 0}, {0.5f, 0.5f});
  menu->BiomeControlClosedScreen = biomeClosed;
  // Opens the same panel as the course chooser's Tee & Pin button, so a change to that panel shows
  // in both choosers.
  menu->TeePinButton = s.Button("TeePinButton", biomeBox, "Tee & Pin", {0, 0}, {222, kRowHeight}, {0, 112}, {0, 0},
                                [m] { m->OpenCourseSettingsPanel(); });
  menu->ManualSeedButton = s.Button("ManualSeedButton", biomeBox, "Seed", {1, 0}, {222, kRowHeight}, {0, 112}, {1, 0},
                                    [m] { m->OpenManualSeed(); });
  menu->PagesLabelText = s.Text("PagesLabelText", modeBox, "", 24, {0.5f, 1}, {300, 34}, {0, -14}, {0.5f, 1});

  // The one-time tips, each opened by the "?" beside what it explains.
  SettingsPanels* settings = world.FindObjectOfType<SettingsPanels>(true);
  auto* openers = s.Object("TooltipOpeners", modeBox)->AddComponent<TooltipOpeners>();
  // Makes the button and registers it with its flag in one step; a "?" made any other way would
  // not follow the tips setting. The inner handler copies the settings pointer and the tip,
  // because the outer lambda's references are gone by the time of a tap.
  auto tipButton = [&](const char* name, SceneObject* parent, vec2 anchor, vec2 offset, vec2 pivot,
                       SettingsPanels::Tooltip tip, bool OptionsManager::*shown) {
    UiButton* b = s.Button(name, parent, "?", anchor, {48, 48}, offset, pivot, [settings, tip] {
      if (settings) settings->OpenTooltip(tip);
    });
    b->Color = {0.2f, 0.3f, 0.42f, 1};
    // Half of the 48 by 48 size, which makes the button round.
    b->CornerRadius = 24;
    openers->Openers.push_back({b, shown});
  };
  using Tip = SettingsPanels::Tooltip;
  tipButton("TooltipGameModeButton", modeBox, {1, 0}, {-20, 40}, {1, 0}, Tip::GameMode,
            &OptionsManager::TooltipShownGameMode);
  // Sits in the chooser's own group, so it disappears with the course chooser; the biome tip does
  // the same in the other group.
  tipButton("TooltipCoursesButton", courseBox, {1, 1}, {0, -8}, {1, 1}, Tip::Courses,
            &OptionsManager::TooltipShownCourses);
  tipButton("TooltipBiomesButton", biomeBox, {1, 1}, {0, -8}, {1, 1}, Tip::Biomes, &OptionsManager::TooltipShownBiomes);
  menu->PagesLabelText->Color = kMuted;

  // The hole on show, top right.
  SceneObject* info = &s.Panel("HoleInfoPanel", pageObject, {1, 0}, {360, 390}, {-24, 24}, {1, 0})->Object();
  // The caption is stored as well as the value, so the manager can change what the number is
  // called and not just the number itself.
  menu->CurrentHoleNumberCaptionText =
      s.Text("CurrentHoleNumberCaptionText", info, "Seed", 22, {0, 0}, {150, 30}, {20, 14}, {0, 0}, UiAlign::Start);
  menu->CurrentHoleNumberCaptionText->Color = kMuted;
  menu->CurrentHoleNumberText =
      s.Text("CurrentHoleNumberText", info, "", 34, {0, 0}, {320, 44}, {20, 42}, {0, 0}, UiAlign::Start);
  menu->CurrentHoleNumberText->Bold = true;
  s.Text("CurrentHoleDistanceCaption", info, "Distance (ft)", 22, {0, 0}, {200, 30}, {20, 92}, {0, 0}, UiAlign::Start)
      ->Color = kMuted;
  menu->CurrentHoleDistanceText =
      s.Text("CurrentHoleDistanceText", info, "", 30, {1, 0}, {140, 40}, {-20, 88}, {1, 0}, UiAlign::End);
  menu->HoleInfoCurrentBiomeText =
      s.Text("HoleInfoCurrentBiomeText", info, "", 28, {0, 0}, {320, 40}, {20, 128}, {0, 0}, UiAlign::Start);
  s.Text("CurrentCourseTeeCaption", info, "Tee", 22, {0, 0}, {80, 30}, {20, 176}, {0, 0}, UiAlign::Start)->Color =
      kMuted;
  menu->CurrentCourseTeeValueText =
      s.Text("CurrentCourseTeeValueText", info, "White", 26, {0, 0}, {100, 30}, {70, 176}, {0, 0}, UiAlign::Start);
  s.Text("CurrentCourseBasketCaption", info, "Pin", 22, {0, 0}, {80, 30}, {180, 176}, {0, 0}, UiAlign::Start)->Color =
      kMuted;
  menu->CurrentCourseBasketValueText =
      s.Text("CurrentCourseBasketValueText", info, "White", 26, {0, 0}, {100, 30}, {230, 176}, {0, 0}, UiAlign::Start);
  s.Text("CurrentHoleCodeCaption", info, "Code", 22, {0, 0}, {80, 30}, {20, 220}, {0, 0}, UiAlign::Start)->Color =
      kMuted;
  menu->CurrentHoleCodeText =
      s.Text("CurrentHoleCodeText", info, "-", 26, {0, 0}, {180, 30}, {84, 220}, {0, 0}, UiAlign::Start);
  s.Button("CopyHoleCodeButton", info, "Copy", {1, 0}, {84, 40}, {-16, 212}, {1, 0}, [m] { m->CopyHoleCode(); });
  // New Hole and Fly-by split the bottom of the panel: 16 + 156 on each side of 360 leaves 16 in
  // the middle.
  UiButton* refresh = s.Button("RefreshHoleEngineButton", info, "New Hole", {0, 1}, {156, kRowHeight}, {16, -16},
                               {0, 1}, [m] { m->RefreshHoleEngineClick(); });
  menu->RefreshHoleEngineButton = refresh;
  // Calls the same method as the button that leads back from the fly-by view, so that one method
  // has to serve both directions.
  s.Button("FlyByButton", info, "Fly-by", {1, 1}, {156, kRowHeight}, {-16, -16}, {1, 1},
           [m] { m->HolePreiewCamera(); });

  // The play bar along the bottom.
  // The page's back button (to the home screen) sits at the bottom left.
  menu->MultiplayerButton = s.Button("MultiplayerButton", pageObject, "Head to Head", {0, 1}, {260, kRowHeight},
                                     {284, -24}, {0, 1}, [m] { m->OpenLobby(); });
  s.Button("DailyHoleButton", pageObject, "Daily Hole", {0, 1}, {240, kRowHeight}, {560, -24}, {0, 1},
           [m] { m->OpenDailyHole(); });
  // The button has no caption of its own; the picture and the text below are stored separately, so
  // the manager can change either.
  UiButton* play = s.Button("PlayButton", pageObject, "", {1, 1}, {320, 110}, {-24, -24}, {1, 1}, [m] { m->Field(); });
  play->Color = kPlayGreen;
  auto* playImage = s.Object("ThrowButtonImage", &play->Object())->AddComponent<UiImage>();
  playImage->Place({0, 0.5f}, {64, 64}, {26, 0}, {0, 0.5f});
  playImage->Image = IconTexture(Icon::Play);
  playImage->RaycastTarget = false;
  // Shifted 30 to the right of the middle to clear the picture. The picture covers 26 to 90 of the
  // 320, and the text box covers 90 to 290.
  UiText* playText =
      s.Text("ThrowButtonText", &play->Object(), "Play", 44, {0.5f, 0.5f}, {200, 100}, {30, 0}, {0.5f, 0.5f});
  playText->Bold = true;
  // Two fields of the manager name the same button. Hiding or disabling it through one changes
  // what the other sees.
  menu->PlayButton = play;
  menu->ThrowButton = play;
  menu->ThrowButtonImage = playImage;
  menu->ThrowButtonText = playText;
  // Read once, while the page is built: a later change of the setting does not add or remove the
  // button. Any value other than the exact text "true" leaves it out. Its right edge at -400
  // clears the info panel, whose left edge lies at -24 - 360 = -384.
  if (Settings::Get("developer_panel") == "true")
    s.Button("DevButton", pageObject, "Dev", {1, 0}, {120, kRowHeight}, {-400, 24}, {1, 0}, [m] { m->OpenDevPanel(); });

  // The unfinished round, above the play bar.
  SceneObject* roundPanel =
      &s.Panel("RoundInProgressPanel", pageObject, {0.5f, 1}, {620, 210}, {0, -24}, {0.5f, 1})->Object();
  s.Text("RoundInProgressTitle", roundPanel, "Round in progress", 30, {0.5f, 0}, {600, 40}, {0, 14}, {0.5f, 0})->Bold =
      true;
  menu->RoundInProgressCourseNameText =
      s.Text("RoundInProgressCourseNameText", roundPanel, "", 28, {0.5f, 0}, {600, 40}, {0, 52}, {0.5f, 0});
  // Three buttons of 184 fill the 620: they cover 16 to 200, 218 to 402 and 420 to 604. A wider
  // button would touch its neighbour.
  UiButton* forward = s.Button("RoundInProgressForwardButton", roundPanel, "Continue", {0, 1}, {184, kRowHeight},
                               {16, -16}, {0, 1}, [m] { m->ContinueCurrentRound(); });
  forward->Color = kPlayGreen;
  menu->RoundInProgressForwardButton = forward;
  s.Button("RoundScorecardButton", roundPanel, "Scorecard", {0.5f, 1}, {184, kRowHeight}, {0, -16}, {0.5f, 1},
           [m] { m->OpenRoundScorecard(); });
  s.Button("DiscardRoundButton", roundPanel, "Discard", {1, 1}, {184, kRowHeight}, {-16, -16}, {1, 1}, [m] {
     m->OpenDiscardRoundConfirmation();
   })->Color = {0.55f, 0.2f, 0.16f, 1};
  // Stored as a whole, so the title, the course name and the three buttons come and go together.
  menu->RoundInProgressPanel = roundPanel->GetComponent<UiPanel>();

  // The fly-by view: the hole from the basket, and the way back.
  SceneObject* flyBy = menus.FlyByPanel;
  s.Text("FlyByTitle", flyBy, "Fly-by", 36, {0.5f, 0}, {400, 60}, {0, 24}, {0.5f, 0})->Bold = true;
  // This button belongs to the fly-by panel, not to the page, so it stays in reach when the page
  // itself is hidden.
  s.Button("FlyByBackButton", flyBy, "Back to the tee", {1, 1}, {320, kRowHeight}, {-24, -24}, {1, 1},
           [m] { m->HolePreiewCamera(); });

  // The course maker, under the pop-ups that follow.
  MyCoursesManager* myCourses = AddMyCoursesManager(world);
  // The manager has to exist first, and the same one goes to the My Courses list at the end, so
  // the maker and the list work on shared state.
  AddCourseMakerScreen(world, pageObject, myCourses);

  // Reused by each pop-up below: every call of Modal overwrites it. Copy it into the manager's
  // field before building the next pop-up, or that field would point at the wrong panel.
  UiElement* root = nullptr;

  // Course details with the best scores.
  SceneObject* details = s.Modal("CoursesPanel", pageObject, {760, 540}, "Course", &root);
  menu->CoursesPanel = root;
  menu->CourseNameText = s.Text("CourseNameText", details, "", 32, {0.5f, 0}, {700, 44}, {0, 80}, {0.5f, 0});
  menu->CurrentDetailCourseNameText =
      s.Text("CurrentDetailCourseNameText", details, "", 24, {0.5f, 0}, {700, 34}, {0, 124}, {0.5f, 0});
  menu->CurrentDetailCourseNameText->Color = kMuted;
  s.Text("HoleCountCaption", details, "Holes", 26, {0, 0}, {300, 40}, {60, 170}, {0, 0}, UiAlign::Start);
  menu->CurrentDetailCourseHoleCountText =
      s.Text("CurrentDetailCourseHoleCountText", details, "", 26, {1, 0}, {200, 40}, {-60, 170}, {1, 0}, UiAlign::End);
  // A hidden text of 1 by 1, present so that the manager's field refers to a real element.
  menu->CurrentCourseHoleCountText =
      s.Text("CurrentCourseHoleCountText", details, "", 1, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  menu->CurrentCourseHoleCountText->Object().SetActive(false);  // the count shows in the row above
  // Describes one score row. The last member points at the manager's own field, so the loop can
  // store each new text straight into it.
  struct BestRow {
    const char* name;
    const char* caption;
    Handle<UiText>* text;
  };
  const BestRow rows[] = {
      {"CurrentCourseBestScoreWhiteWhiteText", "Best, white tee, white pin",
       &menu->CurrentCourseBestScoreWhiteWhiteText},
      {"CurrentCourseBestScoreWhiteBlueText", "Best, white tee, blue pin", &menu->CurrentCourseBestScoreWhiteBlueText},
      {"CurrentCourseBestScoreBlueWhiteText", "Best, blue tee, white pin", &menu->CurrentCourseBestScoreBlueWhiteText},
      {"CurrentCourseBestScoreBlueBlueText", "Best, blue tee, blue pin", &menu->CurrentCourseBestScoreBlueBlueText},
  };
  // Rows start at 220 and step by 48, which puts the four at 220, 268, 316 and 364. The last ends
  // at 404, and a fifth would come closer to the Close button at the foot of the 540 high card.
  float y = 220;
  for (const BestRow& r : rows) {
    s.Text(std::string(r.name) + "Caption", details, r.caption, 26, {0, 0}, {460, 40}, {60, y}, {0, 0}, UiAlign::Start);
    *r.text = s.Text(r.name, details, "-", 28, {1, 0}, {160, 40}, {-60, y}, {1, 0}, UiAlign::End);
    y += 48;
  }
  s.Button("CloseCoursesPanelButton", details, "Close", {0.5f, 1}, {240, kRowHeight}, {0, -20}, {0.5f, 1},
           [m] { m->CloseCoursesPanel(); });

  // Tee and pin lengths, with the blue ones for sale on a course.
  SceneObject* teePin = s.Modal("CourseSettingsPanel", pageObject, {820, 470}, "Tee & Pin", &root);
  menu->CourseSettingsPanel = root;
  // Reuses the same helper, so this tip hides by the same rule as those on the page although it
  // lives inside a pop-up.
  tipButton("TooltipTeePinButton", teePin, {1, 0}, {-20, 16}, {1, 0}, Tip::TeePin, &OptionsManager::TooltipShownTeePin);
  s.Text("TeeRowCaption", teePin, "Tee", 30, {0, 0}, {120, kRowHeight}, {40, 90}, {0, 0}, UiAlign::Start);
  // The manager takes the length as an int, hence the cast. Naming the enum value keeps the button
  // right if the numbering changes.
  s.Button("CourseSettingsWhiteTeeButton", teePin, "White", {0, 0}, {200, kRowHeight}, {170, 90}, {0, 0},
           [m] { m->SelectTee(static_cast<int>(TeeLength::White)); });
  UiButton* blueTee = s.Button("CourseSettingsBlueTeeButton", teePin, "Blue", {0, 0}, {200, kRowHeight}, {390, 90},
                               {0, 0}, [m] { m->SelectTee(static_cast<int>(TeeLength::Blue)); });
  blueTee->Color = {0.25f, 0.36f, 0.59f, 1};
  // The blue button and its purchase button are stored, the white one is not: only blue has a
  // state that depends on a purchase.
  menu->CourseSettingsBlueTeeButton = blueTee;
  // The row runs 170 to 370 for white, 390 to 590 for blue and 610 to 790 for the purchase, inside
  // a card 820 wide.
  UiButton* buyTee = s.Button("CourseSettingsBlueTeePurchaseButton", teePin, "", {0, 0}, {180, kRowHeight}, {610, 90},
                              {0, 0}, [m] { m->OpenTeePurchaseConfirmation(); });
  buyTee->Color = kBuyGold;
  menu->CourseSettingsBlueTeePurchaseValueText = s.Text("CourseSettingsBlueTeePurchaseValueText", &buyTee->Object(), "",
                                                        kFont, {0, 0.5f}, {100, 80}, {16, 0}, {0, 0.5f}, UiAlign::End);
  auto* teeCoin = s.Object("CourseSettingsBlueTeePurchaseCoinImage", &buyTee->Object())->AddComponent<UiImage>();
  teeCoin->Place({1, 0.5f}, {40, 40}, {-20, 0}, {1, 0.5f});
  teeCoin->Circle = true;
  teeCoin->RaycastTarget = false;
  menu->CourseSettingsBlueTeePurchaseButton = buyTee;
  menu->CourseSettingsBlueTeePurchaseCoinImage = teeCoin;

  // The pin row repeats the tee row 120 lower, with the same columns, so a change to one row's
  // widths should be made in the other too.
  s.Text("BasketRowCaption", teePin, "Pin", 30, {0, 0}, {120, kRowHeight}, {40, 210}, {0, 0}, UiAlign::Start);
  s.Button("CourseSettingsWhiteBasketButton", teePin, "White", {0, 0}, {200, kRowHeight}, {170, 210}, {0, 0},
           [m] { m->SelectBasket(static_cast<int>(BasketLength::White)); });
  UiButton* blueBasket = s.Button("CourseSettingsBlueBasketButton", teePin, "Blue", {0, 0}, {200, kRowHeight},
                                  {390, 210}, {0, 0}, [m] { m->SelectBasket(static_cast<int>(BasketLength::Blue)); });
  blueBasket->Color = {0.25f, 0.36f, 0.59f, 1};
  menu->CourseSettingsBlueBasketButton = blueBasket;
  UiButton* buyBasket = s.Button("CourseSettingsBlueBasketPurchaseButton", teePin, "", {0, 0}, {180, kRowHeight},
                                 {610, 210}, {0, 0}, [m] { m->OpenBasketPurchaseConfirmation(); });
  buyBasket->Color = kBuyGold;
  menu->CourseSettingsBlueBasketPurchaseValueText =
      s.Text("CourseSettingsBlueBasketPurchaseValueText", &buyBasket->Object(), "", kFont, {0, 0.5f}, {100, 80},
             {16, 0}, {0, 0.5f}, UiAlign::End);
  auto* basketCoin =
      s.Object("CourseSettingsBlueBasketPurchaseCoinImage", &buyBasket->Object())->AddComponent<UiImage>();
  basketCoin->Place({1, 0.5f}, {40, 40}, {-20, 0}, {1, 0.5f});
  basketCoin->Circle = true;
  basketCoin->RaycastTarget = false;
  menu->CourseSettingsBlueBasketPurchaseButton = buyBasket;
  menu->CourseSettingsBlueBasketPurchaseCoinImage = basketCoin;
  s.Button("CloseCourseSettingsPanelButton", teePin, "Close", {0.5f, 1}, {240, kRowHeight}, {0, -20}, {0.5f, 1},
           [m] { m->CloseCourseSettingsPanel(); });

  // The three purchase questions.
  struct Question {
    const char* name;
    const char* text;
    Handle<UiElement>* panel;
    std::function<void()> yes, no;
  };
  const Question questions[] = {
      {"CoursePurchaseConfirmationPanel", "Buy this course? Its biome opens for quick play too.",
       &menu->CoursePurchaseConfirmationPanel, [m] { m->PurchaseCourse(); },
       [m] { m->CloseCoursePurchaseConfirmation(); }},
      {"TeePurchaseConfirmationPanel", "Buy the blue tee of this course?", &menu->TeePurchaseConfirmationPanel,
       [m] { m->PurchaseTee(); }, [m] { m->CloseTeePurchaseConfirmation(); }},
      {"BasketPurchaseConfirmationPanel", "Buy the blue pin of this course?", &menu->BasketPurchaseConfirmationPanel,
       [m] { m->PurchaseBasket(); }, [m] { m->CloseBasketPurchaseConfirmation(); }},
  };
  for (const Question& q : questions) {
    // The cover just built must go into the field for this question before the next turn of the
    // loop replaces root.
    SceneObject* card = s.Modal(q.name, pageObject, {680, 320}, "Purchase", &root);
    *q.panel = root;
    s.Text(std::string(q.name) + "Text", card, q.text, 28, {0.5f, 0}, {620, 100}, {0, 84}, {0.5f, 0});
    // The names ConfirmButton and CancelButton repeat in each of these pop-ups and in the discard
    // one, so a lookup needs the panel's name as well. The pair sits 124 to either side of the
    // middle, and with a width of 220 that leaves 28 between them.
    s.Button("ConfirmButton", card, "Buy", {0.5f, 1}, {220, kRowHeight}, {-124, -20}, {0.5f, 1}, q.yes)->Color =
        kBuyGold;
    s.Button("CancelButton", card, "Cancel", {0.5f, 1}, {220, kRowHeight}, {124, -20}, {0.5f, 1}, q.no);
  }

  // The seed.
  SceneObject* seed = s.Modal("ManualSeedPanel", pageObject, {700, 400}, "Hole seed", &root);
  menu->ManualSeedPanel = root;
  // The limit of 16 set below leaves five characters beyond an 11-character code, for blanks
  // pasted along with it.
  auto* input = s.Object("ManualSeedInput", seed)->AddComponent<UiInputField>();
  input->Place({0.5f, 0}, {560, kRowHeight}, {0, 90}, {0.5f, 0});
  // A seed or a hole code (11 characters with its dash; blanks are allowed around it).
  input->CharacterLimit = 16;
  input->FontSize = 36;
  input->Placeholder = "Seed or hole code";
  // This handler is empty, so leaving the field does not start a build by itself; the Build button
  // below calls SetSeed.
  input->OnEndEdit.Add([](const std::string&) {});
  menu->ManualSeedInput = input;
  UiText* seedMessage = s.Text("ManualSeedMessageText", seed, "", 24, {0.5f, 0}, {620, 70}, {0, 188}, {0.5f, 0});
  seedMessage->Color = {1, 0.6f, 0.45f, 1};
  // Hidden until there is something to say; the manager has to activate the text as well as set
  // it.
  seedMessage->Object().SetActive(false);
  menu->ManualSeedMessageText = seedMessage;
  s.Button("SetSeedButton", seed, "Build", {0.5f, 1}, {220, kRowHeight}, {-124, -20}, {0.5f, 1}, [m] {
     m->SetSeed();
   })->Color = kPlayGreen;
  s.Button("CloseManualSeedButton", seed, "Cancel", {0.5f, 1}, {220, kRowHeight}, {124, -20}, {0.5f, 1},
           [m] { m->CloseManualSeed(); });

  // The daily hole: today's hole for every player, and how the player's first go at it went.
  SceneObject* daily = s.Modal("DailyHolePanel", pageObject, {700, 640}, "Daily Hole", &root);
  menu->DailyHolePanel = root;
  menu->DailyDateText = s.Text("DailyDateText", daily, "", 26, {0.5f, 0}, {620, 40}, {0, 84}, {0.5f, 0});
  menu->DailyCodeText = s.Text("DailyCodeText", daily, "", 40, {0.5f, 0}, {620, 56}, {0, 130}, {0.5f, 0});
  menu->DailyCodeText->Bold = true;
  menu->DailyResultText = s.Text("DailyResultText", daily, "", 28, {0.5f, 0}, {620, 44}, {0, 200}, {0.5f, 0});
  menu->DailyTopText = s.Text("DailyTopText", daily, "", 22, {0.5f, 0}, {620, 290}, {0, 260}, {0.5f, 0});
  // The text box is 290 high. Aligning to its top keeps the first line in place however many lines
  // follow, where a centred text would shift with each one.
  menu->DailyTopText->Vertical = UiAlign::Start;
  s.Button("PlayDailyHoleButton", daily, "Set up", {0.5f, 1}, {220, kRowHeight}, {-124, -20}, {0.5f, 1}, [m] {
     m->PlayDailyHole();
   })->Color = kPlayGreen;
  s.Button("CloseDailyHoleButton", daily, "Close", {0.5f, 1}, {220, kRowHeight}, {124, -20}, {0.5f, 1},
           [m] { m->CloseDailyHole(); });

  // Throwing the round away.
  SceneObject* discard = s.Modal("DiscardRoundConfirmationPanel", pageObject, {680, 320}, "Discard round", &root);
  menu->DiscardRoundConfirmationPanel = root;
  s.Text("DiscardRoundText", discard, "Throw the round in progress away? Its scores are lost.", 28, {0.5f, 0},
         {620, 100}, {0, 84}, {0.5f, 0});
  // The tap that really drops the round. The Discard button on the page calls
  // OpenDiscardRoundConfirmation instead, so the two handlers must not be exchanged.
  s.Button("ConfirmButton", discard, "Discard", {0.5f, 1}, {220, kRowHeight}, {-124, -20}, {0.5f, 1}, [m] {
     m->DiscardCurrentRound();
   })->Color = {0.55f, 0.2f, 0.16f, 1};
  s.Button("CancelButton", discard, "Keep", {0.5f, 1}, {220, kRowHeight}, {124, -20}, {0.5f, 1},
           [m] { m->CloseDiscardRoundConfirmation(); });

  // The developer panel.
  SceneObject* dev = s.Modal("DevPanel", pageObject, {600, 400}, "Developer", &root);
  // Built whatever the developer setting says, so the field is always filled; the setting only
  // decides whether the page has the button that opens it.
  menu->DevPanel = root;
  s.Button("StartDemoReelButton", dev, "Demo reel", {0.5f, 0}, {400, kRowHeight}, {0, 90}, {0.5f, 0},
           [m] { m->StartDemoReel(); });
  s.Button("TokenInUpButton", dev, "Fixed hole on/off", {0.5f, 0}, {400, kRowHeight}, {0, 190}, {0.5f, 0},
           [m] { m->TokenInUp(); });
  s.Button("CloseDevPanelButton", dev, "Close", {0.5f, 1}, {240, kRowHeight}, {0, -20}, {0.5f, 1},
           [m] { m->CloseDevPanel(); });

  // The cover while a hole is built (over the setup page only: the home screen stays usable).
  UiPanel* loading = s.Panel("LoadingScreen", pageObject, {0, 0}, {0, 0}, {0, 0}, {0, 0}, {0.03f, 0.05f, 0.04f, 0.6f});
  // Replaces the zero size given above with the full page. Created after the pop-ups before it,
  // the cover lies over them too.
  loading->Stretch(0);
  loading->CornerRadius = 0;
  s.Text("LoadingText", &loading->Object(), "Building the hole", 40, {0.5f, 0.5f}, {800, 60}, {0, -60}, {0.5f, 0.5f})
      ->Bold = true;
  auto* slider = s.Object("LoadingSlider", &loading->Object())->AddComponent<UiSlider>();
  slider->Place({0.5f, 0.5f}, {640, 26}, {0, 10}, {0.5f, 0.5f});
  // The slider serves as a progress bar: without dragging, handle or interaction the player cannot
  // move it, and it just shows what the manager sets.
  slider->Draggable = false;
  slider->ShowHandle = false;
  slider->Interactable = false;
  menu->LoadingSlider = slider;
  menu->LoadingStageText =
      s.Text("LoadingStageText", &loading->Object(), "", 24, {0.5f, 0.5f}, {640, 40}, {0, 60}, {0.5f, 0.5f});
  menu->LoadingStageText->Color = kMuted;
  loading->Object().SetActive(false);
  menu->LoadingScreen = loading;

  // The round's scorecard: over the loading cover while a started round's hole is built.
  SceneObject* cardCover = s.Modal("RoundScorecardPanel", pageObject, {1240, 420}, "", &root);
  menu->RoundScorecardPanel = root;
  // Sits on the card, inside the cover. The fields filled below are what the control writes to,
  // while the manager opens and closes the cover around it.
  auto* scorecard = cardCover->AddComponent<ScorecardControl>();
  scorecard->CourseNameText =
      s.Text("ScorecardCourseNameText", cardCover, "", 32, {0.5f, 0}, {900, 50}, {0, 16}, {0.5f, 0});
  // Columns of 58 starting at 150 leave the row captions their 16 to 146. The card is 1240 wide,
  // so 18 columns fit, the last ending at 150 + 18 * 58 = 1194.
  const float columnWidth = 58, firstColumn = 150;
  const char* rowNames[] = {"Hole", "Par", "Throws"};
  for (int r = 0; r < 3; ++r)
    s.Text(std::string("ScorecardRow") + rowNames[r], cardCover, rowNames[r], 24, {0, 0}, {130, 44},
           {16, 80 + 50.0f * r}, {0, 0}, UiAlign::Start);
  // Index and label differ by one: entry 0 is hole "1" at x 150, entry 1 is hole "2" at x 208. The
  // heights 80, 130 and 180 must match the captions made in the loop above, which steps by 50.
  for (int i = 0; i < ScorecardControl::Holes; ++i) {
    const float x = firstColumn + columnWidth * i;
    const std::string n = std::to_string(i + 1);
    scorecard->HoleNumberTexts[i] =
        s.Text("HoleNumberText" + n, cardCover, n, 24, {0, 0}, {columnWidth, 44}, {x, 80}, {0, 0});
    scorecard->HoleParTexts[i] =
        s.Text("HoleParText" + n, cardCover, "3", 24, {0, 0}, {columnWidth, 44}, {x, 130}, {0, 0});
    scorecard->HoleResultsThrows[i] =
        s.Text("HoleResultsThrows" + n, cardCover, "", 26, {0, 0}, {columnWidth, 44}, {x, 180}, {0, 0});
  }
  // Like the rows of best scores, each entry carries the address of the field that receives its
  // text.
  struct Total {
    const char* name;
    const char* caption;
    float x;
    Handle<UiText>* text;
  };
  // The entries step by 220: a caption of 110, a value of 90 and a gap of 20. The last value ends
  // at 456 + 200 = 656, ahead of the tee mark at 700.
  for (const Total& t : {Total{"RoundThrowsText", "Throws", 16, &scorecard->RoundThrowsText},
                         Total{"RoundParText", "Par", 236, &scorecard->RoundParText},
                         Total{"RoundScoreText", "Score", 456, &scorecard->RoundScoreText}}) {
    s.Text(std::string(t.name) + "Caption", cardCover, t.caption, 24, {0, 0}, {110, 40}, {t.x, 240}, {0, 0},
           UiAlign::Start)
        ->Color = kMuted;
    *t.text = s.Text(t.name, cardCover, "0", 28, {0, 0}, {90, 40}, {t.x + 110, 240}, {0, 0}, UiAlign::Start);
  }
  auto* teeMark = s.Object("TeeLengthImage", cardCover)->AddComponent<UiImage>();
  teeMark->Place({0, 0}, {36, 36}, {700, 242}, {0, 0});
  teeMark->Image = IconTexture(Icon::Tee);
  auto* basketMark = s.Object("BasketLengthImage", cardCover)->AddComponent<UiImage>();
  basketMark->Place({0, 0}, {36, 36}, {750, 242}, {0, 0});
  basketMark->Image = IconTexture(Icon::Basket);
  scorecard->TeeLengthImage = teeMark;
  scorecard->BasketLengthImage = basketMark;
  // Moved 180 left of the middle to leave the corner free. On the 1240 wide card it covers 40 to
  // 840, and the Back button starts at 1020.
  scorecard->TipText = s.Text("TipText", cardCover, "", 22, {0.5f, 1}, {800, 90}, {-180, -16}, {0.5f, 1});
  scorecard->TipText->Color = kMuted;
  scorecard->Tips = ScorecardControl::TipTexts();
  menu->RoundScorecard = scorecard;
  // Back and the loading text below have the same size and corner, so they would overlap if both
  // were shown. Both are stored for the manager to switch between.
  menu->RoundScorecardBackButton = s.Button("RoundScorecardBackButton", cardCover, "Back", {1, 1}, {200, kRowHeight},
                                            {-20, -16}, {1, 1}, [m] { m->CloseRoundScorecard(); });
  UiText* cardLoading =
      s.Text("RoundScorecardLoadingImage", cardCover, "Loading...", 28, {1, 1}, {200, kRowHeight}, {-20, -16}, {1, 1});
  menu->RoundScorecardLoadingImage = cardLoading;

  // The demo reel has a canvas of its own, with only the way out.
  SceneObject* reelObject = world.CreateObject("DemoReel");
  reelObject->AddComponent<UiCanvas>()->SortOrder = 11;
  s.Button("StopDemoReelButton", reelObject, "Stop", {1, 1}, {160, kRowHeight}, {-24, -24}, {1, 1}, [m] {
     m->StopDemoReel();
   })->Color = {0.3f, 0.32f, 0.36f, 0.7f};
  // Starts hidden like the pop-ups; the manager gets its canvas below and can show it for the
  // reel.
  reelObject->SetActive(false);
  menu->DemoReelCanvas = reelObject->GetComponent<UiCanvas>();

  // The disc shop pays from the same purse as the unlocks.
  for (DiscsUI* row : world.FindObjectsOfType<DiscsUI>(true))
    if (!row->Wallet.Player) row->Wallet = PlayMenuManager::Wallet();

  // My Courses keeps to its own screens, over everything on the page.
  AddMyCoursesScreens(world, pageObject, myCourses);

  // Hidden until KestrinCore opens the menu.
  canvasObject->SetActive(false);
  return menu;
}

}  // namespace kestrin

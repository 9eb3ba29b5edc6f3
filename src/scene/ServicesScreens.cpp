/*
 * Creates the service managers and one canvas that holds their status line, dialogs and list
 * pages. Small helpers build the widgets, and the results are stored in the manager's UI struct or
 * in a ProviderScreens component, through which they are reached later. Buttons call back into the
 * manager or that component through captured raw pointers, so both must live as long as the
 * buttons. Dialogs and pages are built hidden.
 */
#include "scene/ServicesScreens.h"

#include <functional>
#include <string>

#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/Settings.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiToggle.h"
#include "progression/AchievementManager.h"
#include "services/AdsManager.h"
#include "services/GameServicesManager.h"
#include "services/ProviderScreens.h"
#include "services/SurveyManager.h"

namespace kestrin {

namespace {

const vec4 kDim{0, 0, 0, 0.6f};
const vec4 kPageColor{0.07f, 0.09f, 0.11f, 1};
const vec4 kBackColor{0.42f, 0.22f, 0.20f, 1};

SceneObject* Child(World& world, const std::string& name, SceneObject* parent) {
  return world.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
}

// Callers here pass the same value for anchor and pivot, so the offset is the gap between an edge
// of the parent and the same edge of the text.
UiText* Text(World& world, const std::string& name, SceneObject* parent, vec2 anchor, vec2 size, vec2 offset,
             float fontSize, vec2 pivot) {
  auto* t = Child(world, name, parent)->AddComponent<UiText>();
  t->FontSize = fontSize;
  t->Place(anchor, size, offset, pivot);
  return t;
}

// Anchored at the parent's bottom centre by its own bottom centre: a negative y offset lifts the
// button, and x moves it off the middle.
UiButton* Button(World& world, const std::string& name, SceneObject* parent, const std::string& label, vec2 offset,
                 std::function<void()> onClick) {
  auto* b = Child(world, name, parent)->AddComponent<UiButton>();
  b->Label = label;
  b->Place({0.5f, 1}, {300, 84}, offset, {0.5f, 1});
  b->OnClick.Add(std::move(onClick));
  return b;
}

// A full-screen dimmer with a box in the middle; the box is returned through `box`.
SceneObject* Box(World& world, const std::string& name, SceneObject* parent, vec2 size, SceneObject*& boxObject) {
  // The dimmer is the box's parent, so switching the returned object on or off shows or hides both
  // together.
  auto* dim = Child(world, name, parent)->AddComponent<UiPanel>();
  dim->Color = kDim;
  dim->CornerRadius = 0;
  dim->Stretch(0);
  auto* box = Child(world, "Box", &dim->Object())->AddComponent<UiPanel>();
  box->Color = kPageColor;
  box->Place({0.5f, 0.5f}, size);
  boxObject = &box->Object();
  dim->Object().SetActive(false);
  return &dim->Object();
}

// A page of the provider's screens: title, status line, the list and a close button.
ProviderScreens::Page ScreenPage(World& world, const std::string& name, SceneObject* parent, const std::string& title,
                                 std::function<void()> onClose, float listTop = 150) {
  // The page only collects pointers to widgets that the scene objects hold, so it can be returned
  // by value.
  ProviderScreens::Page page;
  auto* panel = Child(world, name, parent)->AddComponent<UiPanel>();
  panel->Color = kPageColor;
  panel->Place({0.5f, 0.5f}, {1180, 660});
  auto* t = Text(world, "Title", &panel->Object(), {0.5f, 0}, {1000, 60}, {0, 14}, 38, {0.5f, 0});
  t->Value = title;
  t->Bold = true;
  page.Title = t;
  page.StatusText = Text(world, "StatusText", &panel->Object(), {0.5f, 0}, {1000, 36}, {0, 78}, 24, {0.5f, 0});
  auto* list = Child(world, "List", &panel->Object())->AddComponent<UiScrollView>();
  list->AnchorMin = {0, 0};
  list->AnchorMax = {1, 1};
  // The list stretches with the panel. In the 660-high panel it runs from 150 to 540 by default,
  // and the close button below starts at 660 - 24 - 84 = 552. A taller button or a smaller bottom
  // inset would make them overlap.
  list->OffsetMin = {30, listTop};
  list->OffsetMax = {-30, -120};
  page.List = list;
  auto* close = Child(world, "CloseButton", &panel->Object())->AddComponent<UiButton>();
  close->Label = "Close";
  close->Color = kBackColor;
  close->Place({0, 1}, {240, 84}, {24, -24}, {0, 1});
  close->OnClick.Add(std::move(onClose));
  page.Panel = &panel->Object();
  panel->Object().SetActive(false);
  return page;
}

// Builds the pages on one ProviderScreens component and hands it to the manager last, when its
// pages and buttons are in place.
void AddProviderScreens(World& world, SceneObject* root, GameServicesManager& manager) {
  auto* screens = root->AddComponent<ProviderScreens>();
  // Looks up 7 * 2 * 2 = 28 keys, such as "leaderboard_course0_white_blue". The basket changes
  // fastest, then the tee, then the course, and that is the order of Boards. Combinations without
  // a configured id are left out, so an index in Boards does not tell the course.
  for (int course = 0; course <= 6; ++course)
    for (const char* tee : {"white", "blue"})
      for (const char* basket : {"white", "blue"}) {
        std::string id =
            Settings::Get("leaderboard_course" + std::to_string(course) + "_" + tee + "_" + basket);
        if (!id.empty()) screens->Boards.push_back(id);
      }
  // The lambda reads screens->Leaderboards when clicked, not now, so it may be written before the
  // page is assigned. The list starts at 200 instead of 150 to clear the board switcher, whose
  // buttons reach down to 170.
  screens->Leaderboards =
      ScreenPage(world, "Leaderboards", root, "Leaderboards", [screens] { screens->Close(screens->Leaderboards); }, 200);
  // Valid only after the page above has been assigned.
  SceneObject* boards = screens->Leaderboards.Panel.Get();
  screens->BoardText = Text(world, "BoardText", boards, {0.5f, 0}, {640, 44}, {0, 118}, 26, {0.5f, 0});
  auto* previous = Child(world, "PreviousBoardButton", boards)->AddComponent<UiButton>();
  previous->Label = "<";
  previous->Place({0.5f, 0}, {90, 60}, {-380, 110}, {0.5f, 0});
  previous->OnClick.Add([screens] { screens->NextBoard(-1); });
  auto* next = Child(world, "NextBoardButton", boards)->AddComponent<UiButton>();
  next->Label = ">";
  next->Place({0.5f, 0}, {90, 60}, {380, 110}, {0.5f, 0});
  next->OnClick.Add([screens] { screens->NextBoard(1); });
  // Spans x 360 to 1060 in the 1180-wide panel, right of the close button, which ends at 264; both
  // are centred at y 594.
  screens->OwnText = Text(world, "OwnText", boards, {0.5f, 1}, {700, 44}, {120, -44}, 26, {0.5f, 1});

  screens->Achievements = ScreenPage(world, "Achievements", root, "Achievements",
                                     [screens] { screens->Close(screens->Achievements); });
  // Closes through CloseSavedGames instead of the general Close that the other pages use.
  screens->SavedGames =
      ScreenPage(world, "SavedGames", root, "Saved Games", [screens] { screens->CloseSavedGames(); });
  auto* fresh = Child(world, "NewButton", screens->SavedGames.Panel.Get())->AddComponent<UiButton>();
  fresh->Label = "New Save";
  fresh->Place({1, 1}, {280, 84}, {-24, -24}, {1, 1});
  fresh->OnClick.Add([screens] { screens->ChooseNewSave(); });
  // Kept apart from the page because only this page has such a button.
  screens->NewSaveButton = &fresh->Object();
  screens->Invite = ScreenPage(world, "Invite", root, "Invite a Player", [screens] { screens->Close(screens->Invite); });
  screens->Inbox = ScreenPage(world, "Inbox", root, "Invitations", [screens] { screens->Close(screens->Inbox); });
  manager.Screens = screens;
}

}  // namespace

// The manager comes first, since the achievements' link, the UI fields and the button callbacks
// below all need it.
void AddServicesScreens(World& world) {
  auto* manager = world.CreateObject("GameServicesManager")->AddComponent<GameServicesManager>();
  world.CreateObject("AdsManager")->AddComponent<AdsManager>();
  world.CreateObject("SurveyManager")->AddComponent<SurveyManager>();
  AchievementManager::Instance()->Services = manager;

  auto* canvas = world.CreateObject("GameServicesCanvas")->AddComponent<UiCanvas>();
  canvas->SortOrder = 60;
  // Scaled as the menus' and the hole's canvases, so the bottom edge below their buttons is the same.
  canvas->FitReference = true;
  SceneObject* root = &canvas->Object();
  GameServicesUI& ui = manager->UI;

  // The status line and the two indicators sit along the bottom edge, small, in the margin
  // below the screens' bottom buttons.
  ui.StatusText = Text(world, "GameServicesStatusText", root, {0.5f, 1}, {820, 20}, {60, -2}, 16, {0.5f, 1});
  auto* activated = Child(world, "PlatformActivatedToggle", root)->AddComponent<UiToggle>();
  activated->Place({0, 1}, {18, 18}, {8, -3}, {0, 1});
  // The toggle only displays a state; a player cannot switch it.
  activated->Interactable = false;
  ui.PlatformActivatedToggle = activated;
  auto* authenticated = Child(world, "AuthenticatedToggle", root)->AddComponent<UiToggle>();
  authenticated->Place({0, 1}, {18, 18}, {32, -3}, {0, 1});
  authenticated->Interactable = false;
  ui.AuthenticatedToggle = authenticated;

  // Box fills this in, and the widgets below are parented to it, so Box has to run first.
  SceneObject* progressBox = nullptr;
  SceneObject* progress = Box(world, "SavedGameScreen", root, {900, 420}, progressBox);
  auto* headline = Text(world, "SavedGameText", progressBox, {0.5f, 0}, {840, 70}, {0, 24}, 40, {0.5f, 0});
  headline->Bold = true;
  ui.SavedGameText = headline;
  ui.SavedGamesDetailText = Text(world, "SavedGamesDetailText", progressBox, {0.5f, 0}, {840, 160}, {0, 110}, 26,
                                 {0.5f, 0});
  // The UI keeps the button's object rather than the button, so the whole widget can be shown or
  // hidden.
  ui.SavedGameScreenContinueButton =
      &Button(world, "ContinueButton", progressBox, "Continue", {0, -28}, [manager] {
         manager->CloseSavedGameScreenPanel();
       })->Object();
  ui.SavedGameScreenPanel = progress;

  SceneObject* questionBox = nullptr;
  SceneObject* question = Box(world, "LoadGameNotification", root, {760, 340}, questionBox);
  Text(world, "Message", questionBox, {0.5f, 0}, {700, 150}, {0, 24}, 34, {0.5f, 0})->Value =
      "Load this saved game? Your current game is replaced.";
  // The buttons are 300 wide and centred 165 either side of the middle, which leaves a gap of 30
  // between them.
  Button(world, "YesButton", questionBox, "Load", {-165, -28}, [manager] { manager->LoadGame(); });
  Button(world, "NoButton", questionBox, "Cancel", {165, -28}, [manager] {
    manager->CloseLoadGameNotificationPanel();
  })->Color = kBackColor;
  ui.LoadGameNotificationPanel = question;

  AddProviderScreens(world, root, *manager);
}

}  // namespace kestrin

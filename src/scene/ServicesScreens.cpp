#include "scene/ServicesScreens.h"

#include <functional>
#include <string>

#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiToggle.h"
#include "progression/AchievementManager.h"
#include "services/AdsManager.h"
#include "services/GameServicesManager.h"
#include "services/SurveyManager.h"

namespace kestrin {

namespace {

const vec4 kDim{0, 0, 0, 0.6f};
const vec4 kBackColor{0.42f, 0.22f, 0.20f, 1};

SceneObject* Child(World& world, const std::string& name, SceneObject* parent) {
  return world.CreateObject(name, parent ? &parent->GetTransform() : nullptr);
}

UiText* Text(World& world, const std::string& name, SceneObject* parent, vec2 anchor, vec2 size, vec2 offset,
             float fontSize, vec2 pivot) {
  auto* t = Child(world, name, parent)->AddComponent<UiText>();
  t->FontSize = fontSize;
  t->Place(anchor, size, offset, pivot);
  return t;
}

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
  auto* dim = Child(world, name, parent)->AddComponent<UiPanel>();
  dim->Color = kDim;
  dim->CornerRadius = 0;
  dim->Stretch(0);
  auto* box = Child(world, "Box", &dim->Object())->AddComponent<UiPanel>();
  box->Place({0.5f, 0.5f}, size);
  boxObject = &box->Object();
  dim->Object().SetActive(false);
  return &dim->Object();
}

}  // namespace

void AddServicesScreens(World& world) {
  auto* manager = world.CreateObject("GameServicesManager")->AddComponent<GameServicesManager>();
  world.CreateObject("AdsManager")->AddComponent<AdsManager>();
  world.CreateObject("SurveyManager")->AddComponent<SurveyManager>();
  AchievementManager::Instance()->Services = manager;

  auto* canvas = world.CreateObject("GameServicesCanvas")->AddComponent<UiCanvas>();
  canvas->SortOrder = 60;
  SceneObject* root = &canvas->Object();
  GameServicesUI& ui = manager->UI;

  // The status line and the two indicators sit along the bottom edge, small.
  ui.StatusText = Text(world, "GameServicesStatusText", root, {0.5f, 1}, {900, 30}, {0, -4}, 18, {0.5f, 1});
  auto* activated = Child(world, "PlatformActivatedToggle", root)->AddComponent<UiToggle>();
  activated->Place({0, 1}, {30, 30}, {8, -4}, {0, 1});
  activated->Interactable = false;
  ui.PlatformActivatedToggle = activated;
  auto* authenticated = Child(world, "AuthenticatedToggle", root)->AddComponent<UiToggle>();
  authenticated->Place({0, 1}, {30, 30}, {44, -4}, {0, 1});
  authenticated->Interactable = false;
  ui.AuthenticatedToggle = authenticated;

  SceneObject* progressBox = nullptr;
  SceneObject* progress = Box(world, "SavedGameScreen", root, {900, 420}, progressBox);
  auto* headline = Text(world, "SavedGameText", progressBox, {0.5f, 0}, {840, 70}, {0, 24}, 40, {0.5f, 0});
  headline->Bold = true;
  ui.SavedGameText = headline;
  ui.SavedGamesDetailText = Text(world, "SavedGamesDetailText", progressBox, {0.5f, 0}, {840, 160}, {0, 110}, 26,
                                 {0.5f, 0});
  ui.SavedGameScreenContinueButton =
      &Button(world, "ContinueButton", progressBox, "Continue", {0, -28}, [manager] {
         manager->CloseSavedGameScreenPanel();
       })->Object();
  ui.SavedGameScreenPanel = progress;

  SceneObject* questionBox = nullptr;
  SceneObject* question = Box(world, "LoadGameNotification", root, {760, 340}, questionBox);
  Text(world, "Message", questionBox, {0.5f, 0}, {700, 150}, {0, 24}, 34, {0.5f, 0})->Value =
      "Load this saved game? Your current game is replaced.";
  Button(world, "YesButton", questionBox, "Load", {-165, -28}, [manager] { manager->LoadGame(); });
  Button(world, "NoButton", questionBox, "Cancel", {165, -28}, [manager] {
    manager->CloseLoadGameNotificationPanel();
  })->Color = kBackColor;
  ui.LoadGameNotificationPanel = question;
}

}  // namespace kestrin

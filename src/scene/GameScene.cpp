#include "scene/GameScene.h"

#include "audio/KestrinAudio.h"
#include "core/LogManager.h"
#include "core/MessageFeed.h"
#include "core/MessageManager.h"
#include "core/UIManager.h"
#include "holeplay/HoleManager.h"
#include "menus/MenuManager.h"
#include "multiplayer/MultiplayerManager.h"
#include "platform/World.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiText.h"
#include "scene/FlightTemplates.h"
#include "scene/HoleSessionScene.h"
#include "scene/HoleTemplates.h"
#include "scene/InputTemplates.h"
#include "scene/MenuScreens.h"
#include "scene/MultiplayerScreens.h"
#include "scene/PlayMenuScreens.h"
#include "scene/ServicesScreens.h"
#include "scene/VisualsDresser.h"
#include "startup/KestrinCore.h"
#include "startup/KestrinLoader.h"

namespace kestrin {

namespace {
void BuildLoaderScene(World& world) { world.CreateObject("KestrinLoader")->AddComponent<KestrinLoader>(); }

// The on-screen messages: a full-screen flash, the two-second panel and the feed, on a canvas
// above every screen.
void AddMessageObjects(World& world) {
  auto child = [&world](const char* name, SceneObject* parent) {
    return world.CreateObject(name, &parent->GetTransform());
  };
  SceneObject* root = world.CreateObject("MessagesCanvas");
  auto* messagesCanvas = root->AddComponent<UiCanvas>();
  messagesCanvas->SortOrder = 100;
  messagesCanvas->FitReference = true;

  SceneObject* layer = child("MessageCanvas", root);
  layer->AddComponent<UiPanel>()->Color.a = 0;
  auto* backdrop = child("MessageBackground", layer)->AddComponent<UiImage>();
  backdrop->Stretch(0);
  backdrop->Color = {0, 0, 0, 0.6f};
  backdrop->RaycastTarget = false;  // a flash never swallows a tap
  auto* flashText = child("MessageText", layer)->AddComponent<UiText>();
  flashText->Place({0.5f, 0.5f}, {1000, 240});
  flashText->FontSize = 40;
  flashText->Bold = true;

  SceneObject* panel = child("MessageUI", root);
  // Opaque, and above the bottom row of buttons that pages and the play menu keep there.
  auto* panelBox = panel->AddComponent<UiPanel>();
  panelBox->Place({0.5f, 0.74f}, {760, 110});
  panelBox->Color = {0.10f, 0.13f, 0.16f, 1};
  auto* panelText = child("MessageUIText", panel)->AddComponent<UiText>();
  panelText->Stretch(16);
  panelText->FontSize = 30;
  panel->SetActive(false);

  SceneObject* feedObject = child("MessageFeed", root);
  auto* feedText = feedObject->AddComponent<UiText>();
  feedText->Place({0, 0}, {520, 420}, {24, 24}, {0, 0});
  feedText->FontSize = 20;
  feedText->Horizontal = feedText->Vertical = UiAlign::Start;
  feedText->Color = {1, 1, 1, 0.85f};
  auto* feed = feedObject->AddComponent<MessageFeed>();
  feed->MessageFeedText = feedText;

  // Components wake once the scene is built, so these references are in place by then, as an
  // editor would have them.
  auto* ui = world.CreateObject("UIManager")->AddComponent<UIManager>();
  ui->MessageCanvas = layer;
  ui->MessageBackground = backdrop;
  ui->MessageText = flashText;
  ui->MessageFeed = feed;

  auto* messages = world.CreateObject("MessageManager")->AddComponent<MessageManager>();
  messages->MessageUI = panel;
  messages->MessageText = panelText;
}

}  // namespace

void BuildGameScene(World& world) {
  // The log first, so every later manager's messages have a prepared file.
  world.CreateObject("LogManager")->AddComponent<LogManager>();
  auto* menus = world.CreateObject("MenuManager")->AddComponent<MenuManager>();
  world.CreateObject("KestrinAudio")->AddComponent<KestrinAudio>();
  AddMessageObjects(world);
  AddServicesScreens(world);
  MultiplayerManager* match = AddMultiplayerScreens(world);
  const MenuScreens screens = AddMenuScreens(world, *menus);
  world.CreateObject("KestrinCore")->AddComponent<KestrinCore>();
  AddHoleScene(world);
  AddPlayMenuScreens(world, screens);
  AddSceneVisuals(world);
  AddHoleSession(world)->SetMatch(match);
}

void RegisterGameScenes(World& world) {
  world.RegisterScene(0, BuildLoaderScene);
  world.RegisterScene(1, BuildGameScene);
  RegisterFlightTemplates();
  RegisterInputTemplates();
}

}  // namespace kestrin

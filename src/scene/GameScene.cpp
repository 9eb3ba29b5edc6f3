#include "scene/GameScene.h"

#include "core/KestrinCore.h"
#include "core/KestrinLoader.h"
#include "core/LogManager.h"
#include "core/MenuManager.h"
#include "platform/World.h"
#include "scene/HoleTemplates.h"

namespace kestrin {

namespace {
void BuildLoaderScene(World& world) { world.CreateObject("KestrinLoader")->AddComponent<KestrinLoader>(); }

void BuildGameScene(World& world) {
  // The log first, so every later manager's messages have a prepared file.
  world.CreateObject("LogManager")->AddComponent<LogManager>();
  world.CreateObject("MenuManager")->AddComponent<MenuManager>();
  world.CreateObject("KestrinCore")->AddComponent<KestrinCore>();
  AddHoleScene(world);
}
}  // namespace

void RegisterGameScenes(World& world) {
  world.RegisterScene(0, BuildLoaderScene);
  world.RegisterScene(1, BuildGameScene);
}

}  // namespace kestrin

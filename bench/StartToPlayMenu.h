#pragma once
// The game's own start, for the figure programs that put other starts beside it: the game scene
// boots on an empty data folder of its own and runs fixed frames until the play menu is open.
#include <chrono>
#include <filesystem>

#include "BenchSupport.h"
#include "platform/FrameLoop.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "scene/GameScene.h"
#include "startup/KestrinCore.h"

namespace kestrin::bench {

// The wall seconds taken, or -1 when the play menu never opened.
inline double StartToPlayMenu() {
  std::filesystem::path dir = FreshFolder("start");
  World& world = World::Get();
  world.Reset();
  Time::Reset();
  auto begin = std::chrono::steady_clock::now();
  RegisterGameScenes(world);
  world.LoadSceneNow(0);
  FrameLoop loop(world);
  KestrinCore* core = nullptr;
  for (int frame = 0; frame < 600; ++frame) {
    loop.Step(1.0 / 60);
    if (!core) core = world.FindObjectOfType<KestrinCore>(true);
    if (core && core->PlayMenuOpen()) break;
  }
  double seconds = Seconds(std::chrono::steady_clock::now() - begin);
  if (!core || !core->PlayMenuOpen()) seconds = -1;
  world.Reset();
  std::filesystem::remove_all(dir);
  return seconds;
}

}  // namespace kestrin::bench

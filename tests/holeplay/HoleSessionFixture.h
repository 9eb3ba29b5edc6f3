#pragma once
// The game scene booted headless in a private data folder, with a hole built and opened in the
// session, stepped with a fixed frame time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "flight/Flyer.h"
#include "holegen/Basket.h"
#include "holegen/HoleEngine.h"
#include "holeplay/HoleManager.h"
#include "menus/MenuManager.h"
#include "menus/PlayMenuManager.h"
#include "holeplay/RoundEngine.h"
#include "input/Player.h"
#include "input/TripleClickMeter.h"
#include "persistence/DataAccess.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/Settings.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiSlider.h"
#include "scene/GameScene.h"
#include "startup/KestrinCore.h"

namespace kestrin::testing {

namespace fs = std::filesystem;

// Records what the session tells the rest of the game.
class RecordingOutcomes : public HoleOutcomes {
 public:
  int throwsCounted = 0, outOfBounds = 0, holesFinished = 0;
  ThrowScale lastScale = ThrowScale::Drive;
  void CountThrow(ThrowScale scale) override {
    ++throwsCounted;
    lastScale = scale;
  }
  void CountOutOfBounds() override { ++outOfBounds; }
  void FinishHole() override { ++holesFinished; }
};

class HoleSessionFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = fs::temp_directory_path() /
          ("kestrin-session-" + std::to_string(::getpid()) + "-" + info->test_suite_name() + "-" + info->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    Files::SetDataFolder(dir);
    Settings::Override("database_key", "0x00112233445566778899aabbccddeeff");
    World::Get().Reset();
    Time::Reset();
    RegisterGameScenes(World::Get());
    World::Get().LoadSceneNow(0);
    loop = std::make_unique<FrameLoop>(World::Get());
    for (int i = 0; i < 20 && !Started(); ++i) Frame();
    ASSERT_TRUE(Started());
    // The start goes on into the play menu, which builds its preview hole; the tests build
    // their own holes once that has settled.
    ASSERT_TRUE(Until([] {
      PlayMenuManager* play = MenuManager::Instance()->PlayMenuManager;
      return !play || (play->IsOpen() && !play->PreviewBuilding());
    }, 600));
    session = HoleManager::Instance();
    session->Outcomes = &outcomes;
  }
  void TearDown() override {
    loop.reset();
    World::Get().Reset();
    fs::remove_all(dir);
  }
  bool Started() const {
    auto* core = World::Get().FindObjectOfType<KestrinCore>();
    return core && core->Started();
  }
  void Frame() { loop->Step(0.016); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
  // Frames until `done` holds (at most `limit`); whether it did.
  bool Until(const std::function<bool()>& done, int limit = 2000) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      Frame();
    }
    return done();
  }
  bool InState(HoleSceneState s) const { return session->CurrentHoleSceneState == s; }

  // Builds `seed` in `biome` and opens it in quick play; true once the throw setup shows.
  bool Open(int seed, int biome, int storedThrows = 0, vec2 lie = {0, 0}) {
    HoleEngine::Instance()->BuildHole(HoleRequest::Generated(seed, biome));
    RoundEngine* rounds = RoundEngine::Instance();
    rounds->Reset();
    rounds->CurrentThrowMode = ThrowMode::QuickPlay;
    rounds->CurrentRound.HoleThrows = storedThrows;
    rounds->CurrentRound.CurrentPosition = lie;
    session->OpenHole();
    const bool ready = Until([&] { return InState(HoleSceneState::PreThrow) && session->WatchingFlights(); });
    Frame();  // the throw setup is drawn once before anyone presses
    return ready;
  }
  // Three presses on the meter with the marker stopped at the top for power and let run out.
  void ThrowWithMeter() {
    auto* meter = session->TripleClickMeter.Get();
    ASSERT_TRUE(meter->PressThrowButton());  // Idle: throw input, meter armed
    ASSERT_TRUE(meter->PressThrowButton());  // Ready: the marker starts
    ASSERT_TRUE(Until([&] { return !meter->Ascending; }, 200))
        << "state " << ToString(session->CurrentHoleSceneState) << " meter " << static_cast<int>(meter->CurrentState)
        << " bar " << meter->Slider->Value() << " moving " << meter->Moving;
    ASSERT_TRUE(meter->PressThrowButton())
        << "state " << ToString(session->CurrentHoleSceneState) << " meter " << static_cast<int>(meter->CurrentState)
        << " visible " << meter->ThrowButton->Object().ActiveInHierarchy();  // power at the top
    ASSERT_TRUE(Until([&] { return InState(HoleSceneState::Flight); }, 400));
  }
  vec3 BasketPosition() const { return session->CurrentBasket->GetTransform().Position(); }
  // A point of the hole at least a unit under its water, or x below 0 when there is none.
  static vec3 WetPoint() {
    HoleEngine* engine = HoleEngine::Instance();
    const float water = engine->CurrentBiome->WaterHeight;
    for (int z = 8; z < 505; z += 4)
      for (int x = 8; x < 505; x += 4)
        if (engine->GetHeight(static_cast<float>(x), static_cast<float>(z)) < water - 1)
          return vec3(static_cast<float>(x), 0, static_cast<float>(z));
    return vec3(-1, 0, -1);
  }
  int DiscCount() const {
    int n = 0;
    for (auto* f : World::Get().FindObjectsOfType<Flyer>(true)) n += f->Object().Tag == "Disc" ? 1 : 0;
    return n;
  }

  fs::path dir;
  std::unique_ptr<FrameLoop> loop;
  HoleManager* session = nullptr;
  RecordingOutcomes outcomes;
};

}  // namespace kestrin::testing

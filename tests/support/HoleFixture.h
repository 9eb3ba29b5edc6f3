/*
 * Starts each test from an empty world and a reset clock, registers the flight and hole templates,
 * and takes its engine from HoleEngine::Instance. Tests then call Build and look at the result
 * through BiomeOf and Terrain.
 */
#pragma once
// A hole engine made from the game's own template, with the build tree's assets.
#include <gtest/gtest.h>

#include <cstdlib>

#include "holegen/HoleEngine.h"
#include "platform/Files.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "scene/FlightTemplates.h"
#include "scene/HoleTemplates.h"

namespace kestrin::testing {

class HoleFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    Time::Reset();
    // A folder named in the environment wins; the build tree's is set only when the variable is
    // absent.
    if (!std::getenv("KESTRIN_ASSETS_DIR")) Files::SetAssetsFolder(std::string(KESTRIN_BINARY_DIR) + "/assets");
    RegisterFlightTemplates();
    RegisterHoleTemplates();
    engine = HoleEngine::Instance();
    // A fatal failure here makes GoogleTest skip the test body, so the helpers below use the
    // engine without a null check.
    ASSERT_NE(engine, nullptr);
  }
  void TearDown() override { World::Get().Reset(); }

  static HoleRequest Request(int seed, int biome, bool real = false, TeeLength tee = TeeLength::White,
                             BasketLength basket = BasketLength::White) {
    HoleRequest r = HoleRequest::Generated(seed, biome);
    r.RealCourse = real;
    r.Tee = tee;
    r.Basket = basket;
    return r;
  }

  HoleEngine& Build(int seed, int biome, bool real = false, TeeLength tee = TeeLength::White,
                    BasketLength basket = BasketLength::White) {
    engine->BuildHole(Request(seed, biome, real, tee, basket));
    return *engine;
  }

  Biome& BiomeOf(int type) {
    // An unknown type throws and so fails the test, since a reference cannot be null.
    if (Biome* b = engine->BiomeOfType(type)) return *b;
    throw std::runtime_error("no biome");
  }

  TerrainData& Terrain() { return engine->HoleTerrain->Data; }

  HoleEngine* engine = nullptr;
};

}  // namespace kestrin::testing

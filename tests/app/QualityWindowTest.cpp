// One played frame drawn at High and at Low in a real window (Xvfb in CI): Low draws every tree
// High draws, far ones as plain shapes, with fewer triangles and fewer pixels, and its picture
// still comes out at the window's size in the same colours.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "holegen/HoleEngine.h"
#include "holeplay/HoleManager.h"
#include "platform/FrameLoop.h"
#include "platform/WindowBackend.h"
#include "platform/World.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderSettings.h"
#include "scene/HoleSessionScene.h"

using namespace kestrin;
namespace fs = std::filesystem;

namespace {
struct Shot {
  GlFrameStats stats;
  int width = 0, height = 0;
  double top[3] = {0, 0, 0}, bottom[3] = {0, 0, 0};  // mean colours of a sky band and a ground band
};

class QualityWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run through scripts/test (xvfb-run)";
    dir = fs::temp_directory_path() / ("kestrin-quality-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    World::Get().Reset();
    std::string error;
    window = CreateWindowBackend(WindowOptions{}, error);
    ASSERT_NE(window, nullptr) << error;
    PlayHoleOptions options;
    options.Request = HoleRequest::Generated(53235600, 0);
    RegisterPlayHoleScenes(World::Get(), options);
    World::Get().LoadSceneNow(0);
    for (int i = 0; i < 300 && !(HoleManager::Instantiated() && HoleManager::Instance()->WatchingFlights()); ++i)
      loop.Step(1.0 / 60.0);
    ASSERT_TRUE(HoleManager::Instantiated());
    for (int i = 0; i < 60; ++i) loop.Step(1.0 / 60.0);  // the camera settles behind the thrower
  }
  void TearDown() override {
    World::Get().Reset();
    window.reset();
    fs::remove_all(dir);
  }
  // The game's current frame drawn at `quality`, its figures and its picture.
  Shot Draw(GraphicsQuality quality) {
    RenderSettings::SetQuality(quality);
    Shot s;
    window->Render(World::Get());
    EXPECT_TRUE(window->LastFrameStats(s.stats));
    const fs::path file = dir / (std::string(QualityName(quality)) + ".png");
    std::string error;
    EXPECT_TRUE(window->Screenshot(file.string(), error)) << error;
    int channels = 0;
    unsigned char* px = stbi_load(file.string().c_str(), &s.width, &s.height, &channels, 3);
    EXPECT_NE(px, nullptr);
    if (!px) return s;
    auto mean = [&](int y0, int y1, double* out) {
      double n = 0;
      for (int y = y0; y < y1; ++y)
        for (int x = 0; x < s.width; ++x, ++n)
          for (int c = 0; c < 3; ++c) out[c] += px[(static_cast<size_t>(y) * s.width + x) * 3 + c];
      for (int c = 0; c < 3; ++c) out[c] /= n;
    };
    mean(s.height / 10, s.height / 5, s.top);
    mean(s.height * 79 / 100, s.height * 83 / 100, s.bottom);
    stbi_image_free(px);
    return s;
  }
  fs::path dir;
  std::unique_ptr<FrameBackend> window;
  FrameLoop loop{World::Get()};  // the game's steps; the test draws them itself
};
}  // namespace

TEST_F(QualityWindow, LowDrawsTheSameTreesWithLessDetailAtTheWindowsSize) {
  Shot high = Draw(GraphicsQuality::High);
  Shot low = Draw(GraphicsQuality::Low);
  Shot again = Draw(GraphicsQuality::High);

  EXPECT_EQ(high.stats.width, 1280);
  EXPECT_EQ(high.stats.height, 720);
  EXPECT_EQ(high.stats.plainTrees, 0);
  EXPECT_LT(low.stats.width, high.stats.width);
  EXPECT_EQ(low.width, 1280) << "the picture is stretched back to the window";
  EXPECT_EQ(low.height, 720);

  ASSERT_GT(high.stats.trees, 50);
  EXPECT_EQ(low.stats.trees, high.stats.trees) << "every tree is still drawn";
  EXPECT_GT(low.stats.plainTrees, 0);
  EXPECT_LT(low.stats.triangles * 2, high.stats.triangles);
  EXPECT_LT(low.stats.grass, high.stats.grass);
  EXPECT_GT(low.stats.grass, 0);

  // The same picture in colour, band by band, near enough: only detail dropped.
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(low.top[c], high.top[c], 12) << c;
    EXPECT_NEAR(low.bottom[c], high.bottom[c], 25) << c;
  }
  // Back at High the frame is what it was: the quality leaves nothing behind.
  EXPECT_EQ(again.stats.triangles, high.stats.triangles);
  EXPECT_EQ(again.stats.grass, high.stats.grass);
  EXPECT_EQ(again.stats.width, high.stats.width);
}

// The ground outside the view is left out at every quality: from behind the thrower only part
// of the hole's grid is drawn, but never none of it.
TEST_F(QualityWindow, TheGroundOutsideTheViewIsNotDrawn) {
  const int n = HoleEngine::Instance()->HeightMapSize;
  const long long full = 2LL * (n - 1) * (n - 1), coarse = 2LL * ((n - 1) / 2) * ((n - 1) / 2);
  Shot high = Draw(GraphicsQuality::High);
  Shot low = Draw(GraphicsQuality::Low);
  EXPECT_GT(high.stats.groundTriangles, full / 20);
  EXPECT_LT(high.stats.groundTriangles, full);
  EXPECT_GT(low.stats.groundTriangles, coarse / 20);
  EXPECT_LT(low.stats.groundTriangles, coarse);
  EXPECT_LE(high.stats.groundTriangles, high.stats.triangles);
}

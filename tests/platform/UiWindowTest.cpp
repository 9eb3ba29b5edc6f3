/*
 * Runs a canvas with one shown and one hidden button through a real window for three frames, then
 * reads the saved screenshot back and compares single pixels. It skips itself where no display or
 * window can be had.
 */
#include <gtest/gtest.h>

#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/FrameLoop.h"
#include "platform/WindowBackend.h"
#include "platform/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiPanel.h"

using namespace kestrin;

namespace {
// Owns the image; stb memory has to go back through stbi_image_free.
struct Pixels {
  int w = 0, h = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> data{nullptr, stbi_image_free};
  vec3 At(int x, int y) const {
    // Rows of three bytes per pixel; x and y must lie inside the image.
    const unsigned char* p = data.get() + (static_cast<size_t>(y) * w + x) * 3;
    return vec3(p[0], p[1], p[2]) / 255.0f;
  }
};
}  // namespace

// The widget tree drawn for real through the window's OpenGL context (scripts/test gives the
// tests a virtual display).
TEST(UiWindow, ButtonsAreDrawnWhereTheyAreLaidOutAndHiddenOnesAreNot) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  World::Get().Reset();
  std::string error;
  auto backend = CreateWindowBackend(WindowOptions{1280, 720, "ui test"}, error);
  if (!backend) GTEST_SKIP() << "no window: " << error;

  auto* canvas = World::Get().CreateObject("Canvas")->AddComponent<UiCanvas>();
  auto make = [&](vec2 topLeft, vec4 color) {
    auto* b = World::Get().CreateObject("B", &canvas->Object().GetTransform())->AddComponent<UiButton>();
    b->Place({0, 0}, {300, 200}, topLeft, {0, 0});
    b->Color = color;
    b->CornerRadius = 0;
    return b;
  };
  make({100, 100}, {1, 0, 0, 1});
  make({800, 400}, {0, 0, 1, 1})->Object().SetActive(false);

  // The process id keeps test processes running side by side from sharing a file.
  std::string path =
      (std::filesystem::temp_directory_path() / ("kestrin-ui-" + std::to_string(getpid()) + ".png")).string();
  FrameLoop loop(World::Get(), backend.get());
  FrameLoop::Options options;
  options.maxFrames = 3;
  options.fixedDt = 1.0 / 60;
  options.screenshot = path;
  ASSERT_EQ(loop.Run(options), 0);

  Pixels shot;
  int channels = 0;
  // The final 3 forces RGB, the layout At counts on, whatever the file holds.
  shot.data.reset(stbi_load(path.c_str(), &shot.w, &shot.h, &channels, 3));
  // Removed before the checks, so a failing one leaves no file behind.
  std::filesystem::remove(path);
  ASSERT_TRUE(shot.data);
  ASSERT_EQ(shot.w, 1280);
  ASSERT_EQ(shot.h, 720);
  vec3 red = shot.At(250, 200);  // inside the shown button
  EXPECT_GT(red.r, 0.9f);
  EXPECT_LT(red.g + red.b, 0.2f);
  vec3 hidden = shot.At(950, 500);  // where the hidden button would be
  EXPECT_LT(hidden.b, 0.9f);
  vec3 outside = shot.At(50, 50);
  EXPECT_LT(outside.r, 0.9f);
  World::Get().Reset();
}

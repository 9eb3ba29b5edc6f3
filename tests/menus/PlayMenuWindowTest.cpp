/*
 * Opens a real window, runs the play menu in it and judges the drawing by pixels read back from
 * screenshots. One point inside the play button is sampled twice, first with the menu alone and
 * then with the manual seed panel open, and the second reading is measured against the first. With
 * no display or no window the test is skipped rather than failed.
 */
#include <stb_image.h>
#include <unistd.h>

#include <filesystem>
#include <memory>

#include "menus/PlayMenuFixture.h"
#include "platform/WindowBackend.h"

namespace kestrin::testing {
namespace {

using PlayMenuWindowTest = PlayMenuFixture;

// The menu drawn for real over its preview hole: the play button where it is laid out, and a
// pop-up dimming what lies behind it.
TEST_F(PlayMenuWindowTest, ThePlayMenuDrawsOverItsPreview) {
  if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
  std::string error;
  auto backend = CreateWindowBackend(WindowOptions{1280, 720, "play menu test"}, error);
  if (!backend) GTEST_SKIP() << "no window: " << error;
  FrameLoop window(World::Get(), backend.get());
  const std::string path =
      (std::filesystem::temp_directory_path() / ("kestrin-playmenu-" + std::to_string(getpid()) + ".png")).string();
  // Gives the shot as colours from 0 to 1, row by row from the top. The list stays empty when the
  // image cannot be read or has another size, so check its size before indexing.
  auto shoot = [&] {
    FrameLoop::Options options;
    options.maxFrames = 2;
    options.fixedDt = 1.0 / 60;
    options.screenshot = path;
    EXPECT_EQ(window.Run(options), 0);
    int w = 0, h = 0, channels = 0;
    std::unique_ptr<unsigned char, void (*)(void*)> data(stbi_load(path.c_str(), &w, &h, &channels, 3),
                                                         stbi_image_free);
    // Removed after each shot, so a later run that writes nothing cannot be judged by the earlier
    // picture.
    std::filesystem::remove(path);
    EXPECT_EQ(w, 1280);
    std::vector<vec3> pixels;
    if (data && w == 1280 && h == 720)
      for (int i = 0; i < w * h; ++i)
        pixels.push_back(vec3(data.get()[i * 3], data.get()[i * 3 + 1], data.get()[i * 3 + 2]) / 255.0f);
    return pixels;
  };

  menu->OpenPlayMenu();
  // Forty steps of 1/60 s, about 0.67 s of game time, in which the preview has to finish building.
  FrameLoop::Options settle;
  settle.maxFrames = 40;
  settle.fixedDt = 1.0 / 60;
  window.Run(settle);
  ASSERT_FALSE(menu->PreviewBuilding());

  auto* play = Widget("PlayMenu/PlayButton");
  ASSERT_NE(play, nullptr);
  const vec2 centre = play->ScreenRect().Max - vec2(24, 14);  // inside the corner, clear of icon and label
  // Row times width plus column: the point (100, 50) would be 50 * 1280 + 100 = 64100.
  const int at = static_cast<int>(centre.y) * 1280 + static_cast<int>(centre.x);
  std::vector<vec3> shot = shoot();
  ASSERT_EQ(shot.size(), 1280u * 720u);
  const vec3 open = shot[static_cast<size_t>(at)];
  EXPECT_GT(open.g, open.r + 0.2f) << "the play button is green";

  menu->OpenManualSeed();
  shot = shoot();
  ASSERT_EQ(shot.size(), 1280u * 720u);
  const vec3 dimmed = shot[static_cast<size_t>(at)];
  EXPECT_LT(dimmed.g, open.g * 0.7f) << "the seed panel dims what lies behind it";
}

}  // namespace
}  // namespace kestrin::testing

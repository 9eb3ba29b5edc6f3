/*
 * Builds UI frames without a window and judges them by the number and extent of their vertices.
 * Each test changes widgets under one canvas, rebuilds the frame at 1280 by 720 and compares. The
 * text widget made for every test is empty at first and adds no vertices, so a test that leaves it
 * alone counts only its own widgets.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/World.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiDrawer.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiWorldLabel.h"

using namespace kestrin;

namespace {
// Draw lists are built on the CPU; no GL context is needed to see what would be drawn.
class UiDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    // A fatal failure here makes the framework skip the test body, so no test runs on a drawer
    // that did not start.
    ASSERT_TRUE(UiDrawer::InitHeadless());
    canvas = World::Get().CreateObject("Canvas")->AddComponent<UiCanvas>();
    text = World::Get().CreateObject("Text", &canvas->Object().GetTransform())->AddComponent<UiText>();
    text->Place({0.5f, 0.5f}, {600, 100});
  }
  void TearDown() override {
    World::Get().Reset();
    // The projection set by a test refers to that test's local variables, so it must not outlive
    // the test.
    Ui::SetWorldToScreen(nullptr);
  }
  // Builds a new frame at each call, so a widget changed since the last call is seen at once.
  int Vertices() { return UiDrawer::BuildFrame(1280, 720).vertices; }
  UiCanvas* canvas = nullptr;
  UiText* text = nullptr;
};
}  // namespace

TEST_F(UiDraw, UsesDejaVuSansWhenInstalled) {
  if (!std::filesystem::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"))
    GTEST_SKIP() << "fonts-dejavu-core is not installed";
  EXPECT_NE(std::string(UiDrawer::FontPath()).find("DejaVuSans.ttf"), std::string::npos);
}

TEST_F(UiDraw, TextIsDrawnGlyphByGlyphAndHiddenTreesDrawNothing) {
  EXPECT_EQ(Vertices(), 0);
  text->Value = "Par";
  int shortText = Vertices();
  text->Value = "Par 3, 312 ft";
  int longText = Vertices();
  EXPECT_GT(shortText, 0);
  EXPECT_GT(longText, shortText);
  text->Value = "Par  \n 3";  // blanks draw no quads
  // Compared with Par, only the 3 is new to see: one quad of 4 vertices. The spaces and the line
  // break add none.
  EXPECT_EQ(Vertices(), shortText + 4 * 1);

  canvas->Object().SetActive(false);
  EXPECT_EQ(Vertices(), 0);
  canvas->Object().SetActive(true);
  auto* group = World::Get().CreateObject("Group", &canvas->Object().GetTransform())->AddComponent<UiPanel>();
  text->Object().GetTransform().SetParent(&group->Object().GetTransform(), false);
  // The panel's own fill is made transparent so that what is counted once Alpha is back at 1 comes
  // from the text inside it.
  group->Color.a = 0;
  group->Alpha = 0;  // a fully faded group draws nothing at all
  EXPECT_EQ(Vertices(), 0);
  group->Alpha = 1;
  EXPECT_GT(Vertices(), 0);
}

TEST_F(UiDraw, AShadowedTextIsDrawnTwice) {
  text->Value = "Lean";
  const int plain = Vertices();
  // The shadow repeats each glyph once, hence exactly double; with its alpha at 0 the count must
  // fall back to the plain one.
  text->Shadow = vec4(0, 0, 0, 0.65f);
  EXPECT_EQ(Vertices(), 2 * plain);
  text->Shadow.a = 0;
  EXPECT_EQ(Vertices(), plain);
}

TEST_F(UiDraw, WorldLabelsDrawOnlyWhereTheCameraSeesThem) {
  SceneObject* figure = World::Get().CreateObject("Figure");
  auto* label = figure->AddComponent<UiWorldLabel>();
  label->Value = "Kim";
  label->Background.a = 0;
  bool inFront = false;
  Ui::SetWorldToScreen([&](vec3, vec2& out) {
    // The position is written even when the answer is false, so the label has to go by the
    // returned value and not by the coordinates.
    out = vec2(640, 300);
    return inFront;
  });
  EXPECT_EQ(Vertices(), 0);
  inFront = true;
  EXPECT_GT(Vertices(), 0);
}

TEST_F(UiDraw, ImageFillShrinksTheDrawnPartAndEmptyDrawsNothing) {
  auto* bar = World::Get().CreateObject("Fill", &canvas->Object().GetTransform())->AddComponent<UiImage>();
  // Anchored at the top left with no offset, the bar covers (0, 0) to (400, 40) on screen.
  bar->Place({0, 0}, {400, 40}, {0, 0}, {0, 0});
  bar->Color = {1, 0, 0, 1};
  EXPECT_EQ(Vertices(), 4);
  bar->FillAmount = 0;
  EXPECT_EQ(Vertices(), 0);
  struct Case {
    bool vertical;
    float fill;
    float minX, minY, maxX, maxY;
  };
  const Case cases[] = {
      {false, 0.5f, 0, 0, 200, 40},
      {false, 1.5f, 0, 0, 400, 40},   // more than full is full
      {true, 0.25f, 0, 30, 400, 40},  // vertical fills from the bottom
  };
  // The quad shrinks instead of being cut up, so the count stays at 4. Half of 400 ends at x =
  // 200; a vertical quarter of 40 is 10 high and starts at y = 30, because y grows downwards.
  for (const Case& c : cases) {
    bar->FillVertical = c.vertical;
    bar->FillAmount = c.fill;
    ImDrawDataStats stats = UiDrawer::BuildFrame(1280, 720);
    EXPECT_EQ(stats.vertices, 4);
    EXPECT_FLOAT_EQ(stats.minX, c.minX);
    EXPECT_FLOAT_EQ(stats.minY, c.minY);
    EXPECT_FLOAT_EQ(stats.maxX, c.maxX);
    EXPECT_FLOAT_EQ(stats.maxY, c.maxY);
  }
}

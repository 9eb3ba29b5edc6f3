/*
 * Checks where widgets end up and in what order, from numbers alone and without drawing. A canvas
 * turns the screen size into a scale, widgets are placed inside their parents in canvas units, and
 * screen rectangles are those units times the scale. The same tree also yields opacity, clipping,
 * draw order and the widget under a point. Several tests compare two routes to the same answer, so
 * a change to one route has to be made in the other.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/World.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiDrawer.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiWorldLabel.h"

using namespace kestrin;

namespace {
class UiLayout : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    canvas = World::Get().CreateObject("Canvas")->AddComponent<UiCanvas>();
  }
  void TearDown() override {
    World::Get().Reset();
    // The screen size belongs to no single test, and those that do not set it, such as the one
    // with the lifted panel, probe points that fit scale 1.
    Ui::SetScreenSize(1280, 720);
    Ui::SetWorldToScreen(nullptr);
  }
  template <typename T>
  T* Make(SceneObject* parent) {
    // Every widget gets the same name because these tests hold pointers and never look one up by
    // path.
    return World::Get().CreateObject("w", &parent->GetTransform())->AddComponent<T>();
  }
  UiCanvas* canvas = nullptr;
};

// Allows a thousandth of a unit, since the scale and the anchors are computed in floats.
void ExpectRect(const UiRect& r, vec2 min, vec2 max) {
  EXPECT_NEAR(r.Min.x, min.x, 1e-3);
  EXPECT_NEAR(r.Min.y, min.y, 1e-3);
  EXPECT_NEAR(r.Max.x, max.x, 1e-3);
  EXPECT_NEAR(r.Max.y, max.y, 1e-3);
}
}  // namespace

TEST_F(UiLayout, CanvasScaleBlendsWidthAndHeightRatios) {
  struct Case {
    int w, h;
    float match, scale;
  };
  // The reference screen is 1280 by 720, and the two ratios are blended as powers: at 2560 by 720
  // they are 2 and 1, so a match of 0.5 gives the square root of 2. On the portrait screen 0.5625
  // and 1.7778 multiply to 1. A width of 0 yields scale 1 instead of 0.
  const Case cases[] = {
      {1280, 720, 0.5f, 1}, {2560, 1440, 0.5f, 2},          {640, 360, 0.5f, 0.5f}, {2560, 720, 0.0f, 2},
      {2560, 720, 1.0f, 1}, {2560, 720, 0.5f, 1.41421356f}, {720, 1280, 0.5f, 1},   {0, 720, 0.5f, 1},
  };
  for (const Case& c : cases) {
    Ui::SetScreenSize(c.w, c.h);
    canvas->Match = c.match;
    EXPECT_NEAR(canvas->Scale(), c.scale, 1e-4) << c.w << "x" << c.h << " match " << c.match;
  }
}

TEST_F(UiLayout, AnchorsPlaceWidgetsInTheirParentOnTheScaledScreen) {
  Ui::SetScreenSize(2560, 1440);  // scale 2
  auto* panel = Make<UiPanel>(&canvas->Object());
  // At scale 2 the canvas is 1280 by 720 units. The panel's own corner sits on the anchor, so its
  // right edge is 1280 - 20 = 1260 and its left 1260 - 400 = 860; screen pixels are twice that.
  panel->Place({1, 1}, {400, 200}, {-20, -20});  // bottom-right corner, 20 in
  ExpectRect(panel->CanvasRect(), {860, 500}, {1260, 700});
  ExpectRect(panel->ScreenRect(), {1720, 1000}, {2520, 1400});

  auto* inner = Make<UiText>(&panel->Object());
  // Stretching insets all four sides by 10 from the panel, not from the canvas.
  inner->Stretch(10);
  ExpectRect(inner->CanvasRect(), {870, 510}, {1250, 690});

  auto* centred = Make<UiButton>(&panel->Object());
  // The panel's centre is (1060, 600), so half of 100 by 50 on each side gives (1010, 575) to
  // (1110, 625).
  centred->Place({0.5f, 0.5f}, {100, 50});
  ExpectRect(centred->CanvasRect(), {1010, 575}, {1110, 625});

  // The same layout on a phone-like portrait screen keeps its corner.
  Ui::SetScreenSize(720, 1280);
  float s = canvas->Scale();
  vec2 size = Ui::ScreenSize() / s;
  // Measured back from the far corner: 420 is the width 400 plus the inset 20, and 220 is 200 plus
  // 20.
  ExpectRect(panel->CanvasRect(), size - vec2(420, 220), size - vec2(20, 20));
}

TEST_F(UiLayout, GroupOpacityMultipliesDownTheTree) {
  auto* outer = Make<UiPanel>(&canvas->Object());
  auto* inner = Make<UiPanel>(&outer->Object());
  auto* text = Make<UiText>(&inner->Object());
  outer->Alpha = 0.5f;
  inner->Alpha = 0.4f;
  // The text takes 0.5 * 0.4 from the panels above it, while the outer panel is not affected by
  // the one inside it.
  EXPECT_NEAR(text->GroupAlpha(), 0.2f, 1e-6);
  EXPECT_NEAR(outer->GroupAlpha(), 0.5f, 1e-6);
}

TEST_F(UiLayout, WorldLabelsFollowTheirTargetAndHideBehindTheCamera) {
  SceneObject* figure = World::Get().CreateObject("Figure");
  figure->GetTransform().SetPosition({3, 0, 10});
  auto* label = figure->AddComponent<UiWorldLabel>();
  label->Value = "Opponent";
  label->WorldOffset = {0, 2, 0};
  vec2 at;
  EXPECT_FALSE(label->ScreenPosition(at));  // no camera projects yet

  // A stand-in camera at the origin looking along +z.
  Ui::SetWorldToScreen([](vec3 p, vec2& out) {
    if (p.z <= 0) return false;
    out = vec2(640 + 100 * p.x / p.z, 360 - 100 * p.y / p.z);
    return true;
  });
  ASSERT_TRUE(label->ScreenPosition(at));
  // With the offset the point is (3, 2, 10), so x = 640 + 300 / 10 = 670 and y = 360 - 200 / 10 =
  // 340.
  EXPECT_NEAR(at.x, 670, 1e-3);
  EXPECT_NEAR(at.y, 340, 1e-3);
  figure->GetTransform().SetPosition({0, 0, -5});
  EXPECT_FALSE(label->ScreenPosition(at));
  // Back in front of the camera first, so the refusal that follows can only come from the figure
  // being inactive.
  figure->GetTransform().SetPosition({0, 0, 5});
  figure->SetActive(false);
  EXPECT_FALSE(label->ScreenPosition(at));
}

TEST_F(UiLayout, OnePassLayoutAgreesWithEachWidgetsOwnRectClipAndOpacity) {
  Ui::SetScreenSize(1920, 1080);
  canvas->Match = 0.3f;
  auto* panel = Make<UiPanel>(&canvas->Object());
  panel->Place({0.5f, 0.5f}, {800, 600});
  panel->Alpha = 0.5f;
  auto* list = Make<UiScrollView>(&panel->Object());
  list->Stretch(40);
  for (int i = 0; i < 8; ++i) {
    auto* row = Make<UiPanel>(&list->Object());
    // The heights run from 70 to 140 and add up to 840, more than the 520 left to the list after
    // its insets, so the scroll has room to move stacked rows.
    row->Place({0, 0}, {0, 70.0f + 10 * i});
    row->Alpha = 0.8f;
    Make<UiButton>(&row->Object())->Place({1, 0.5f}, {120, 50}, {-10, 0}, {1, 0.5f});
  }
  list->ScrollBy(130);
  auto* other = World::Get().CreateObject("Other")->AddComponent<UiCanvas>();
  other->Match = 1;
  Make<UiText>(&other->Object())->Place({0, 1}, {300, 40}, {10, -10}, {0, 1});

  auto laid = Ui::Layout();
  // Canvases are laid out as elements too: canvas, panel, list, eight rows with a button each, the
  // other canvas and its text make 21.
  ASSERT_EQ(laid.size(), 1u + 1 + 1 + 8 * 2 + 1 + 1);
  for (const UiLaidOut& l : laid) {
    // Layout carries rectangle, clip and opacity down the tree in one pass, while these calls work
    // them out for a single widget. Drawing and tapping would disagree if the two drifted apart.
    UiRect own = l.Element->ScreenRect();
    UiRect clip = l.Element->ClipRect();
    ExpectRect(l.Rect, own.Min, own.Max);
    ExpectRect(l.Clip, clip.Min, clip.Max);
    EXPECT_NEAR(l.Alpha, l.Element->GroupAlpha(), 1e-6);
  }
}

// A menu made before the widgets it opens over is lifted above them, for drawing and for taps;
// other canvases keep their own order.
TEST_F(UiLayout, APanelOnTopDrawsAndTakesTapsAboveItsCanvasesLaterWidgets) {
  auto* menu = Make<UiPanel>(&canvas->Object());
  menu->Place({0, 0}, {300, 300}, {0, 0}, {0, 0});
  menu->OnTop = true;
  auto* item = Make<UiButton>(&menu->Object());
  item->Place({0, 0}, {200, 100}, {50, 50}, {0, 0});
  auto* knob = Make<UiButton>(&canvas->Object());  // made later, overlapping the menu's button
  knob->Place({0, 0}, {100, 100}, {100, 60}, {0, 0});
  auto* higher = World::Get().CreateObject("Higher")->AddComponent<UiCanvas>();
  higher->SortOrder = 5;
  auto* toast = Make<UiPanel>(&higher->Object());
  toast->Place({0, 0}, {40, 40}, {240, 240}, {0, 0});

  auto order = Ui::DrawOrder();
  // Gives a widget's position in the list; a larger one is drawn later and so lies on top.
  auto at = [&](const UiElement* e) { return std::find(order.begin(), order.end(), e) - order.begin(); };
  EXPECT_LT(at(knob), at(menu));
  EXPECT_LT(at(menu), at(item));
  EXPECT_LT(at(item), at(toast)) << "a higher canvas stays above a lifted panel";
  // The point lies in both buttons: item spans (50, 50) to (250, 150) and knob (100, 60) to (200,
  // 160). Only the order decides between them.
  EXPECT_EQ(Ui::SelectableAt({120, 90}), item);
  // The toast is a panel and no button, so this asks for any element; the menu covers the point as
  // well.
  EXPECT_EQ(Ui::ElementAt({250, 250}), toast);

  menu->OnTop = false;  // as made: the later widget is above
  order = Ui::DrawOrder();
  EXPECT_LT(at(item), at(knob));
  EXPECT_EQ(Ui::SelectableAt({120, 90}), knob);
}

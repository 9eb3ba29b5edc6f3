/*
 * Drives the UI widgets through the static Ui event calls (pointer, tap, scroll, key and text) and
 * checks the clicks, values, focus and screen rectangles that result. The fixture builds a canvas
 * with a panel over the whole screen in the global World, and tests hang widgets under that panel
 * or under a further canvas. Events travel from a screen position to the control hit there, then
 * to its listeners, which write into locals of the test. Those locals must outlive the last event,
 * and widget pointers are good only until the next World reset.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/World.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiPanel.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"
#include "platform/ui/UiToggle.h"

using namespace kestrin;

namespace {
// A 1280 x 720 screen on a 1280 x 720 canvas: reference pixels are screen pixels.
class UiWidgets : public ::testing::Test {
 protected:
  // The World and the screen size are global, so both are set afresh: one test here enlarges the
  // screen, and the button test calls SetUp again for each of its cases.
  void SetUp() override {
    World::Get().Reset();
    Ui::SetScreenSize(1280, 720);
    canvas = World::Get().CreateObject("Canvas")->AddComponent<UiCanvas>();
    panel = Make<UiPanel>("Panel", &canvas->Object());
    // With no margin the panel's corner is the screen's corner, so positions given to Place from
    // the top left can be used directly as tap positions.
    panel->Stretch(0);
  }
  void TearDown() override { World::Get().Reset(); }

  // The child is attached through the parent's transform, so hiding the parent object reaches it
  // too. Tests never delete the result; the World reset clears it away.
  template <typename T>
  T* Make(const std::string& name, SceneObject* parent) {
    return World::Get().CreateObject(name, &parent->GetTransform())->AddComponent<T>();
  }
  // The pivot of one half makes `center` the middle of the button: center 640, 360 with size 200 x
  // 80 covers x 540 to 740 and y 320 to 400. The listener keeps the `clicks` pointer, so the
  // counter must live as long as the button can be pressed.
  UiButton* MakeButton(vec2 center, vec2 size, int* clicks) {
    auto* b = Make<UiButton>("Button", &panel->Object());
    b->Place({0, 0}, size, center, {0.5f, 0.5f});
    b->OnClick.Add([clicks] { ++*clicks; });
    return b;
  }

  // Replaced by every SetUp, including a second call within one test.
  UiCanvas* canvas = nullptr;
  UiPanel* panel = nullptr;
};
}  // namespace

// Each case takes away one condition and then tries both ways in, a direct Press and a tap on the
// middle of the button.
TEST_F(UiWidgets, ButtonFiresOnlyWhenVisibleAndInteractable) {
  struct Case {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture and may only change the
    // button and panel they are handed.
    void (*breakIt)(UiButton&, UiPanel&);
  };
  const Case cases[] = {
      {"usable", [](UiButton&, UiPanel&) {}},
      {"own object hidden", [](UiButton& b, UiPanel&) { b.Object().SetActive(false); }},
      {"parent panel hidden", [](UiButton&, UiPanel& p) { p.Object().SetActive(false); }},
      {"component disabled", [](UiButton& b, UiPanel&) { b.SetEnabled(false); }},
      {"not interactable", [](UiButton& b, UiPanel&) { b.Interactable = false; }},
      {"group not interactable", [](UiButton&, UiPanel& p) { p.Interactable = false; }},
      {"canvas disabled", [](UiButton& b, UiPanel&) { b.Canvas()->SetEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new scene for each case. Otherwise the hidden panel of one case would make the later ones
    // fail to click for the wrong reason.
    SetUp();
    int clicks = 0;
    UiButton* b = MakeButton({640, 360}, {200, 80}, &clicks);
    c.breakIt(*b, *panel);
    // The expectation hangs on the case's name: renaming the first row means changing this text as
    // well.
    bool usable = std::string(c.name) == "usable";
    EXPECT_EQ(b->Press(), usable);
    Ui::Tap({640, 360});
    // One click comes from Press and one from the tap.
    EXPECT_EQ(clicks, usable ? 2 : 0);
  }
}

TEST_F(UiWidgets, TapGoesToTheFrontMostControlAndCoversBlockIt) {
  int back = 0, front = 0;
  // The back button covers x 490 to 790 and the front one x 650 to 750, so 700 lies in both and
  // 520 only in the back one.
  MakeButton({640, 360}, {300, 100}, &back);
  UiButton* top = MakeButton({700, 360}, {100, 100}, &front);
  Ui::Tap({700, 360});  // both contain the point: the later sibling is drawn on top
  Ui::Tap({520, 360});  // only the back one
  EXPECT_EQ(front, 1);
  EXPECT_EQ(back, 1);

  // A transparent container lets hits through; an opaque cover takes them.
  auto* cover = Make<UiPanel>("Cover", &panel->Object());
  // The cover is a later sibling of both buttons, so it lies in front of them over the whole
  // panel.
  cover->Stretch(0);
  cover->Color.a = 0;
  Ui::Tap({700, 360});
  EXPECT_EQ(front, 2);
  cover->Color.a = 0.8f;
  // The cover takes the hit but is no control itself, so the search ends with nothing instead of
  // going on to the button below.
  EXPECT_FALSE(Ui::SelectableAt({700, 360}));
  Ui::Tap({700, 360});
  EXPECT_EQ(front, 2);
  // The flag lets hits through even though the cover is still nearly opaque.
  cover->BlocksRaycasts = false;
  EXPECT_EQ(Ui::SelectableAt({700, 360}), top);

  // A higher canvas is in front of a lower one whatever the creation order.
  auto* overlay = World::Get().CreateObject("Overlay")->AddComponent<UiCanvas>();
  // Puts the newer canvas behind the fixture's canvas, although it was created later.
  overlay->SortOrder = -1;
  int under = 0;
  auto* low = Make<UiButton>("Low", &overlay->Object());
  low->Place({0, 0}, {100, 100}, {700, 360}, {0.5f, 0.5f});
  low->OnClick.Add([&] { ++under; });
  Ui::Tap({700, 360});
  EXPECT_EQ(front, 3);
  EXPECT_EQ(under, 0);
}

TEST_F(UiWidgets, ClickNeedsTheReleaseOverTheButtonAndAStillUsableButton) {
  int clicks = 0;
  UiButton* b = MakeButton({640, 360}, {200, 80}, &clicks);
  // The return value says whether the UI took the pointer. The press starts here, but the click
  // waits for the release of the same pointer id.
  EXPECT_TRUE(Ui::PointerDown(1, {640, 360}));
  EXPECT_TRUE(b->Pressed());
  Ui::PointerMove(1, {900, 360});
  Ui::PointerUp(1, {900, 360});  // slid off before lifting
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(b->Pressed());

  Ui::PointerDown(1, {640, 360});
  // Usability has to be checked again at the release, not just when the press began.
  b->Interactable = false;  // a purchase that became unaffordable while the finger was down
  Ui::PointerUp(1, {640, 360});
  EXPECT_EQ(clicks, 0);

  b->Interactable = true;
  EXPECT_FALSE(Ui::PointerDown(2, {10, 10}));  // nothing there: not the UI's pointer
  EXPECT_TRUE(Ui::Tap({640, 360}));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiWidgets, SliderClampsRoundsAndReportsChanges) {
  auto* s = Make<UiSlider>("Slider", &panel->Object());
  s->Place({0, 0}, {420, 40}, {100, 100}, {0, 0});
  std::vector<float> seen;
  s->OnValueChanged.Add([&](float v) { seen.push_back(v); });
  struct Case {
    float min, max;
    bool whole;
    float set, expect;
  };
  // With whole numbers 7.6 becomes 8 and 25 is held at 20. An empty range, 5 to 5, gives 5 for
  // whatever is set.
  const Case cases[] = {
      {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 7, 1},   {0, 1, false, -3, 0}, {-90, 90, false, 45, 45},
      {0, 20, true, 7.6f, 8},      {0, 20, true, 25, 20}, {5, 5, false, 3, 5},
  };
  // The range is written before the value because SetValue clamps to the limits in force when it
  // is called.
  for (const Case& c : cases) {
    s->Min = c.min;
    s->Max = c.max;
    s->WholeNumbers = c.whole;
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->Value(), c.expect) << c.min << ".." << c.max << " set " << c.set;
  }
  s->Min = 0;
  s->Max = 1;
  s->WholeNumbers = false;
  s->SetValue(0.5f);
  // Drops the reports made so far, so that setting the same 0.5 again must add none. The silent
  // change to 0.75 adds none either.
  seen.clear();
  s->SetValue(0.5f);
  s->SetValueWithoutNotify(0.75f);
  EXPECT_TRUE(seen.empty());
  s->SetValue(0.25f);
  EXPECT_EQ(seen, std::vector<float>{0.25f});
}

TEST_F(UiWidgets, SliderFollowsThePointerOnlyWhenDraggable) {
  auto* s = Make<UiSlider>("Slider", &panel->Object());
  // 440 wide and 40 high at x 100: the knob's centre runs from 120 to 520.
  s->Place({0, 0}, {440, 40}, {100, 100}, {0, 0});
  // The knob is as wide as the slider is high, which leaves 440 - 40 = 400 pixels of travel.
  // Pressing at 320 gives (320 - 120) / 400 = 0.5 without any move, and 420 gives 0.75.
  Ui::PointerDown(1, {320, 120});
  EXPECT_NEAR(s->Value(), 0.5f, 1e-5);
  Ui::PointerMove(1, {420, 125});
  EXPECT_NEAR(s->Value(), 0.75f, 1e-5);
  Ui::PointerMove(1, {900, 125});  // past the end: clamped
  EXPECT_FLOAT_EQ(s->Value(), 1);
  Ui::PointerUp(1, {900, 125});

  s->Draggable = false;
  // On a draggable slider x 120 would mean 0, so the value staying at 1 shows that the press was
  // ignored.
  Ui::PointerDown(1, {120, 120});
  Ui::PointerUp(1, {120, 120});
  EXPECT_FALSE(s->MoveTo(0.3f));
  EXPECT_FLOAT_EQ(s->Value(), 1);
  s->SetValue(0.3f);  // code still sets a loading bar
  EXPECT_FLOAT_EQ(s->Value(), 0.3f);

  s->Draggable = true;
  s->Interactable = false;
  // MoveTo acts as the player would: it needs both Draggable and Interactable and returns whether
  // the move was accepted.
  EXPECT_FALSE(s->MoveTo(0.9f));
  s->Interactable = true;
  EXPECT_TRUE(s->MoveTo(0.9f));
  EXPECT_FLOAT_EQ(s->Value(), 0.9f);
}

TEST_F(UiWidgets, TogglesInAGroupAreExclusive) {
  // The group sits on an object outside the canvas: membership comes from the Group pointer, not
  // from the hierarchy.
  auto* group = World::Get().CreateObject("Handedness")->AddComponent<UiToggleGroup>();
  auto* left = Make<UiToggle>("Left", &panel->Object());
  auto* right = Make<UiToggle>("Right", &panel->Object());
  left->Place({0, 0}, {200, 50}, {100, 100}, {0, 0});
  right->Place({0, 0}, {200, 50}, {100, 200}, {0, 0});
  left->Group = group;
  right->Group = group;
  std::vector<std::string> log;
  left->OnValueChanged.Add([&](bool on) { log.push_back(std::string("left ") + (on ? "on" : "off")); });
  right->OnValueChanged.Add([&](bool on) { log.push_back(std::string("right ") + (on ? "on" : "off")); });

  Ui::Tap({150, 125});
  // Switching the right toggle on switches the left one off first, so "left off" comes before
  // "right on" in the log.
  Ui::Tap({150, 225});
  EXPECT_FALSE(left->IsOn());
  EXPECT_TRUE(right->IsOn());
  Ui::Tap({150, 225});  // the group keeps one on
  EXPECT_TRUE(right->IsOn());
  // Three entries for three taps: the first tap logs one, the second two, and the third changes
  // nothing and so reports nothing.
  EXPECT_EQ(log, (std::vector<std::string>{"left on", "left off", "right on"}));

  group->AllowSwitchOff = true;
  Ui::Tap({150, 225});
  EXPECT_FALSE(right->IsOn());
  right->Object().SetActive(false);
  EXPECT_FALSE(right->Press());
  EXPECT_FALSE(right->IsOn());
}

TEST_F(UiWidgets, InputFieldTypingFocusAndFilters) {
  auto* field = Make<UiInputField>("Seed", &panel->Object());
  field->Place({0, 0}, {400, 60}, {100, 100}, {0, 0});
  std::vector<std::string> ended;
  field->OnEndEdit.Add([&](const std::string& t) { ended.push_back(t); });

  EXPECT_FALSE(Ui::TextInput("abc"));  // nothing focused
  Ui::Tap({200, 130});
  ASSERT_TRUE(field->IsFocused());
  Ui::TextInput("Ana ");
  Ui::TextInput("\xC3\xB1");  // ñ, two bytes
  EXPECT_EQ(field->Text(), "Ana \xC3\xB1");
  Ui::Key(UiKey::Backspace);  // takes the whole character, not a byte
  EXPECT_EQ(field->Text(), "Ana ");
  // Enter gives up the focus and reports the finished text once.
  Ui::Key(UiKey::Enter);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended, std::vector<std::string>{"Ana "});

  struct Case {
    UiContentType type;
    // Counts characters, not bytes, and 0 means no limit. With a limit of 3 the two-byte letters
    // count once each, so two of them and one x fit in five bytes.
    int limit;
    const char* typed;
    const char* expect;
  };
  const Case cases[] = {
      {UiContentType::Integer, 0, "-12a3-4", "-1234"},
      {UiContentType::Integer, 0, "1'; DROP", "1"},
      {UiContentType::Integer, 4, "1234567", "1234"},
      {UiContentType::Standard, 3, "\xC3\xB1\xC3\xB1xy", "\xC3\xB1\xC3\xB1x"},
      {UiContentType::Standard, 0, "two\nlines\t", "twolines"},
      // Only valid UTF-8 is kept: stray lead bytes, overlong forms, surrogates, cut sequences.
      {UiContentType::Standard, 0, "Ana\xFF\xFE", "Ana"},
      {UiContentType::Standard, 0, "a\xC0\xAF" "b", "ab"},
      {UiContentType::Standard, 0, "a\xED\xA0\x80" "b", "ab"},
      {UiContentType::Standard, 0, "a\xE2\x82", "a"},
      {UiContentType::Standard, 0, "\xF0\x9F\x8F\x86 ok", "\xF0\x9F\x8F\x86 ok"},
  };
  for (const Case& c : cases) {
    field->ContentType = c.type;
    field->CharacterLimit = c.limit;
    // Empties the field so that the text of the case before does not mix with what is typed next.
    field->SetText("");
    ASSERT_TRUE(field->Focus());
    field->Type(c.typed);
    EXPECT_EQ(field->Text(), c.expect) << c.typed;
    // Text set by code must pass through the same filter and limit as typed text.
    field->SetText(c.typed);
    EXPECT_EQ(field->Text(), c.expect) << "set " << c.typed;
  }

  // Hiding the field ends the edit; a hidden field takes no focus.
  ended.clear();
  field->Focus();
  // The parent is hidden, not the field, so the field must notice a change further up the
  // hierarchy.
  panel->Object().SetActive(false);
  EXPECT_FALSE(field->IsFocused());
  EXPECT_EQ(ended.size(), 1u);
  EXPECT_FALSE(field->Focus());
}

TEST_F(UiWidgets, TheFirstTapOnAFieldSelectsItsTextSoTypingReplacesIt) {
  auto* field = Make<UiInputField>("Name", &panel->Object());
  field->Place({0, 0}, {400, 60}, {100, 100}, {0, 0});
  auto* other = Make<UiInputField>("Other", &panel->Object());
  other->Place({0, 0}, {400, 60}, {100, 300}, {0, 0});
  // The first point lies in `field` (y 100 to 160), the second in `other` (y 300 to 360).
  const vec2 tap{200, 130}, away{200, 330};
  // Each case: the text before, the taps on the field (a tap away in between when `leaveFirst`),
  // what is typed (an empty string is one Backspace), and the text after.
  struct Case {
    const char* name;
    const char* before;
    int taps;
    bool leaveFirst;
    const char* typed;
    const char* after;
  };
  const Case cases[] = {
      {"first tap replaces", "Player", 1, false, "Ana", "Ana"},
      {"second tap puts the caret at the end", "Player", 2, false, "s", "Players"},
      {"backspace on the selection clears it", "Player", 1, false, "", ""},
      {"a new visit selects again", "Player", 1, true, "Bo", "Bo"},
      {"an empty field just takes the text", "", 1, false, "Cy", "Cy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    field->SetText(c.before);
    if (c.leaveFirst) {
      Ui::Tap(tap);
      // Moves the focus to the other field, so the next tap on the first one counts as a first tap
      // again.
      Ui::Tap(away);
      ASSERT_TRUE(other->IsFocused());
    }
    for (int i = 0; i < c.taps; ++i) Ui::Tap(tap);
    ASSERT_TRUE(field->IsFocused());
    // Only a single tap on a field that holds text leaves a selection. An empty `before` starts
    // with the zero character, which makes the condition false.
    EXPECT_EQ(field->AllSelected(), c.taps == 1 && *c.before) << "selection after the taps";
    if (*c.typed)
      Ui::TextInput(c.typed);
    else
      Ui::Key(UiKey::Backspace);
    EXPECT_EQ(field->Text(), c.after);
    EXPECT_FALSE(field->AllSelected());
    // Ends the edit, so that the next case starts without focus and its first tap is really a
    // first one.
    Ui::Key(UiKey::Enter);
  }
}

TEST_F(UiWidgets, ScrollViewStacksRowsAndADragScrollsInsteadOfPressing) {
  auto* view = Make<UiScrollView>("List", &panel->Object());
  view->Place({0, 0}, {400, 300}, {100, 100}, {0, 0});
  view->Padding = 10;
  view->RowSpacing = 10;
  std::vector<UiButton*> rows;
  int clicks = 0;
  for (int i = 0; i < 6; ++i) {
    auto* row = Make<UiButton>("Row" + std::to_string(i), &view->Object());
    // The width is left at 0 because the view sets it: 400 less 10 of padding on both sides is
    // 380. The height of 80 is kept.
    row->Place({0, 0}, {0, 80});
    row->OnClick.Add([&clicks] { ++clicks; });
    rows.push_back(row);
  }
  rows[4]->Object().SetActive(false);  // hidden rows leave no gap
  // Five rows: 10 + 5 x 80 + 4 x 10 + 10.
  EXPECT_FLOAT_EQ(view->ContentHeight(), 460);
  // The content of 460 less the viewport of 300.
  EXPECT_FLOAT_EQ(view->MaxScroll(), 160);
  EXPECT_FLOAT_EQ(rows[1]->ScreenRect().Min.y, 200);
  // It stacks as the fifth shown row: 100 + 10 + 4 x (80 + 10) = 470.
  EXPECT_FLOAT_EQ(rows[5]->ScreenRect().Min.y, 470);
  EXPECT_FLOAT_EQ(rows[5]->ScreenRect().Width(), 380);

  // Row 5 is below the viewport (ends at 400): clipped, so it cannot be hit there.
  EXPECT_EQ(Ui::SelectableAt({300, 480}), nullptr);

  // Falls in rows[2], which spans y 290 to 370 before the drag.
  Ui::PointerDown(1, {300, 350});  // on row 3
  Ui::PointerMove(1, {300, 300});
  Ui::PointerMove(1, {300, 250});
  Ui::PointerUp(1, {300, 250});
  // After scrolling by 100 the pressed row spans 190 to 270, so the finger lifts while still over
  // it. It is the drag that cancels the click, not a release elsewhere.
  EXPECT_EQ(clicks, 0);
  // The whole way of the finger counts, 350 - 250 = 100, with nothing lost to telling a drag from
  // a tap.
  EXPECT_FLOAT_EQ(view->ScrollOffset(), 100);
  EXPECT_FLOAT_EQ(rows[1]->ScreenRect().Min.y, 100);

  Ui::Scroll({300, 200}, -5);  // wheel down a lot: stops at the end
  EXPECT_FLOAT_EQ(view->ScrollOffset(), 160);
  EXPECT_TRUE(Ui::Tap({300, 330}));  // row 5 has scrolled into view at 310
  EXPECT_EQ(clicks, 1);

  // Rows taken away: the list never stays scrolled past its end.
  rows[5]->Object().SetActive(false);
  rows[3]->Object().SetActive(false);
  // The content is now 10 + 3 x 80 + 2 x 10 + 10 = 280, less than the viewport, so the offset
  // falls back without a further scroll event.
  EXPECT_FLOAT_EQ(view->ScrollOffset(), 0);  // three rows fit
  EXPECT_FLOAT_EQ(rows[0]->ScreenRect().Min.y, 110);
}

TEST_F(UiWidgets, VerticalSliderRunsBottomToTopAndMarksCanBeLeftAtItsHandle) {
  auto* bar = Make<UiSlider>("Meter", &panel->Object());
  // 40 wide and 440 high from y 100: the knob's centre runs from y 520 (Min) up to 120 (Max).
  bar->Place({0, 0}, {40, 440}, {600, 100}, {0, 0});
  bar->Vertical = true;
  // Upward is more: (520 - 420) / 400 = 0.25.
  Ui::PointerDown(1, {620, 420});
  EXPECT_NEAR(bar->Value(), 0.25f, 1e-5);
  Ui::PointerMove(1, {630, 120});
  EXPECT_NEAR(bar->Value(), 1.0f, 1e-5);
  Ui::PointerUp(1, {630, 120});

  bar->SetValue(0.75f);
  // The handle is at y 520 - 0.75 x 400 = 220, in the middle of the bar's width.
  vec2 handle = bar->HandlePosition();
  EXPECT_NEAR(handle.x, 620, 1e-4);
  EXPECT_NEAR(handle.y, 220, 1e-4);

  // A mark left where the handle is, on a panel elsewhere and on a scaled screen.
  Ui::SetScreenSize(2560, 1440);
  // Read again because the position is in screen pixels and the screen has just doubled in size.
  handle = bar->HandlePosition();
  auto* holder = Make<UiPanel>("Marks", &panel->Object());
  // Anchored at the opposite corner from the slider, so MoveCenterTo has to convert the screen
  // point into this panel's own space.
  holder->Place({1, 1}, {300, 300}, {-50, -50});
  auto* mark = Make<UiImage>("PowerMark", &holder->Object());
  mark->Place({0, 0}, {60, 8});
  mark->MoveCenterTo(handle);
  EXPECT_NEAR(mark->ScreenRect().Center().x, handle.x, 1e-3);
  EXPECT_NEAR(mark->ScreenRect().Center().y, handle.y, 1e-3);
  // Moving the mark keeps its size: 60 reference pixels at a scale of 2.
  EXPECT_NEAR(mark->ScreenRect().Width(), 120, 1e-3);
}

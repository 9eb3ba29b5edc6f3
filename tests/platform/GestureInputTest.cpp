/*
 * Feeds made-up SDL events and direct Input calls through the input layer and checks which
 * gestures, clicks or typed characters come out. The fixture subscribes to the global gesture
 * events and adds up what it hears in plain fields, which the tests then compare. Mouse and finger
 * events carry window coordinates with y down, while Input and the gestures use pixels with y up,
 * so many expected numbers are flipped on a 720 high screen. UI controls get the first claim on a
 * touch, a wheel step or a key, and the rest becomes gestures.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/World.h"
#include "platform/backends/sdl/SdlInput.h"
#include "platform/input/Gestures.h"
#include "platform/input/Input.h"
#include "platform/ui/Ui.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiCanvas.h"
#include "platform/ui/UiInputField.h"
#include "platform/ui/UiScrollView.h"

using namespace kestrin;

namespace {
// What reaches the gesture listeners through the input adapter.
class GestureInput : public ::testing::Test {
 protected:
  // The screen size has to be set before any event is sent, because window positions are flipped
  // and finger positions scaled with it.
  void SetUp() override {
    World::Get().Reset();
    Input::SetScreen(1280, 720, 96);
    // The push order is start, move, end; TearDown removes by the same indexes 0, 1 and 2.
    tokens.push_back(Gestures::OnSwipeStart().Add([this](const SwipeEvent& e) { starts.push_back(e.Position); }));
    tokens.push_back(Gestures::OnSwipeMove().Add([this](const SwipeEvent& e) { moves.push_back(e.Delta); }));
    tokens.push_back(Gestures::OnSwipeEnd().Add([this](const SwipeEvent&) { ++ends; }));
    twistToken = Gestures::OnTwist().Add([this](float a) { twist += a; });
    pinchOutToken = Gestures::OnPinchOut().Add([this](float d) { pinch += d; });
    // Pinching in is subtracted, so pinch holds the net spread: 80 out and then 40 in leaves 40.
    pinchInToken = Gestures::OnPinchIn().Add([this](float d) { pinch -= d; });
    upToken = Gestures::OnTouchUp().Add([this] { ++ups; });
  }
  // The listeners capture this and the events outlive the fixture, so each one must be removed
  // here or a later test would call into a dead object.
  void TearDown() override {
    Gestures::OnSwipeStart().Remove(tokens[0]);
    Gestures::OnSwipeMove().Remove(tokens[1]);
    Gestures::OnSwipeEnd().Remove(tokens[2]);
    Gestures::OnTwist().Remove(twistToken);
    Gestures::OnPinchOut().Remove(pinchOutToken);
    Gestures::OnPinchIn().Remove(pinchInToken);
    Gestures::OnTouchUp().Remove(upToken);
    World::Get().Reset();
    Input::SetScreen(1280, 720, 0);
  }
  // Makes the canvas on first use and puts later buttons on the same one. The click listener keeps
  // the pointer, so the counter must live as long as the button can be clicked.
  UiButton* ButtonAt(vec2 topLeft, vec2 size, int* clicks) {
    if (!canvas) canvas = World::Get().CreateObject("Canvas")->AddComponent<UiCanvas>();
    auto* b = World::Get().CreateObject("B", &canvas->Object().GetTransform())->AddComponent<UiButton>();
    b->Place({0, 0}, size, topLeft, {0, 0});
    b->OnClick.Add([clicks] { ++*clicks; });
    return b;
  }
  // SDL_Event is a union, so only the member that matches the type is filled. For a motion event,
  // button means the button held during the move and becomes a state mask, with 0 for none; xrel
  // is set apart from x and stays 0 unless a test passes it.
  static SDL_Event Mouse(Uint32 type, Uint8 button, int x, int y, int xrel = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
      e.motion.xrel = xrel;
      e.motion.state = button == SDL_BUTTON_LEFT ? SDL_BUTTON_LMASK : button == SDL_BUTTON_RIGHT ? SDL_BUTTON_RMASK : 0;
    } else {
      e.button.button = button;
      e.button.x = x;
      e.button.y = y;
    }
    return e;
  }
  // x and y are fractions of the window from 0 to 1, not pixels.
  static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }

  UiCanvas* canvas = nullptr;
  std::vector<EventToken> tokens;
  EventToken twistToken = 0, pinchOutToken = 0, pinchInToken = 0, upToken = 0;
  std::vector<vec2> starts, moves;
  float twist = 0, pinch = 0;
  int ups = 0;
  int ends = 0;
};
}  // namespace

TEST_F(GestureInput, LeftDragIsAOneFingerSwipeWithYUp) {
  HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 600, 600));
  HandleSdlEvent(Mouse(SDL_MOUSEMOTION, SDL_BUTTON_LEFT, 600, 500));
  HandleSdlEvent(Mouse(SDL_MOUSEMOTION, 0, 900, 100));  // button not held: ignored
  HandleSdlEvent(Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 600, 500));
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0], vec2(600, 120));  // window y 600 on a 720 high screen
  ASSERT_EQ(moves.size(), 1u);
  // Window y 600 to 500 is gesture y 120 to 220, hence +100.
  EXPECT_EQ(moves[0], vec2(0, 100));  // the mouse went up the window: positive y
  EXPECT_EQ(ups, 1);
}

TEST_F(GestureInput, RightDragTwistsWheelPinchesAndEachEndsWithTouchUp) {
  HandleSdlEvent(Mouse(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 600, 300));
  HandleSdlEvent(Mouse(SDL_MOUSEMOTION, SDL_BUTTON_RIGHT, 620, 300, 20));
  HandleSdlEvent(Mouse(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 620, 300));
  // The 20 pixels of xrel give -10, half a degree a pixel with the sign turned round.
  EXPECT_FLOAT_EQ(twist, -10);  // dragging right turns clockwise
  EXPECT_EQ(ups, 1);
  EXPECT_TRUE(starts.empty());

  Input::Wheel({640, 360}, 2);  // away from the player: fingers apart, zoom in
  // Two wheel steps give 80, so one step is worth 40.
  EXPECT_FLOAT_EQ(pinch, 80);
  Input::Wheel({640, 360}, -1);
  EXPECT_FLOAT_EQ(pinch, 40);
  // One touch-up from the right button's release and one from each of the two Wheel calls.
  EXPECT_EQ(ups, 3);
}

TEST_F(GestureInput, TouchesOnControlsBelongToTheUiOthersBecomeGestures) {
  int clicks = 0;
  // Top-left corner of the screen in UI terms: y 0..100 from the top.
  ButtonAt({0, 0}, {200, 100}, &clicks);
  // Gesture convention: origin bottom left, so the button is at y 620..720.
  Input::TouchDown(5, {100, 680});
  // Slides 80 pixels down, off the button whose lower edge is at 620, and comes back before
  // lifting. The touch stays with the UI all the way: it still clicks, and the long move starts no
  // swipe.
  Input::TouchMove(5, {100, 600});
  Input::TouchUp(5, {100, 680});
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(starts.empty());
  EXPECT_EQ(ups, 0);

  // SDL fingers are normalised from the top left.
  HandleSdlEvent(Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f));
  HandleSdlEvent(Finger(SDL_FINGERMOTION, 9, 0.5f, 0.25f));
  HandleSdlEvent(Finger(SDL_FINGERUP, 9, 0.5f, 0.25f));
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0], vec2(640, 360));
  ASSERT_EQ(moves.size(), 1u);
  // From 0.5 to 0.25 of the height is a quarter of 720, 180 pixels, and upwards because SDL
  // measures from the top.
  EXPECT_EQ(moves[0], vec2(0, 180));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ups, 1);
}

TEST_F(GestureInput, WheelOverAScrollViewScrollsInsteadOfPinching) {
  canvas = World::Get().CreateObject("Canvas")->AddComponent<UiCanvas>();
  auto* view = World::Get().CreateObject("List", &canvas->Object().GetTransform())->AddComponent<UiScrollView>();
  view->Place({0, 0}, {400, 200}, {0, 0}, {0, 0});
  // Five rows of 100 in a view 200 high give the list something to scroll.
  for (int i = 0; i < 5; ++i)
    World::Get().CreateObject("Row", &view->Object().GetTransform())->AddComponent<UiButton>()->Place({0, 0}, {0, 100});
  // 720 - 650 = 70, inside the view's 200; the second wheel call at y 300 is UI y 420, below it.
  Input::Wheel({100, 650}, -1);  // over the list (UI y 70)
  EXPECT_GT(view->ScrollOffset(), 0);
  EXPECT_FLOAT_EQ(pinch, 0);
  Input::Wheel({100, 300}, -1);  // elsewhere
  EXPECT_FLOAT_EQ(pinch, -40);
}

TEST_F(GestureInput, KeysTypeIntoAFocusedFieldAndTwistOtherwise) {
  // Sends the key press alone. SDL reports typed characters in a separate text event, so this adds
  // no letter to a field.
  auto key = [](SDL_Keycode k) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    HandleSdlEvent(e);
  };
  auto type = [](const char* s) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, s, sizeof(e.text.text));
    HandleSdlEvent(e);
  };
  canvas = World::Get().CreateObject("Canvas")->AddComponent<UiCanvas>();
  auto* field = World::Get().CreateObject("Seed", &canvas->Object().GetTransform())->AddComponent<UiInputField>();
  field->Place({0, 0}, {300, 60}, {0, 0}, {0, 0});

  type("12");  // nothing focused: the text goes nowhere
  key(SDLK_q);
  // Q twists by +5 and E by -5, which is why the E at the end of the test brings the sum back to
  // 0.
  EXPECT_FLOAT_EQ(twist, 5);
  EXPECT_EQ(field->Text(), "");

  ASSERT_TRUE(field->Focus());
  type("qe7");
  key(SDLK_q);  // typed into the field, not a twist
  key(SDLK_BACKSPACE);
  // The backspace takes the 7 off "qe7"; the Q key press before it left no second q.
  EXPECT_EQ(field->Text(), "qe");
  EXPECT_FLOAT_EQ(twist, 5);
  // Return gives up the focus, so the next key is a twist again.
  key(SDLK_RETURN);
  EXPECT_FALSE(field->IsFocused());
  key(SDLK_e);
  EXPECT_FLOAT_EQ(twist, 0);
}

TEST_F(GestureInput, LosingFocusEndsTouchesWithoutAThrowOrAClick) {
  SDL_Event lost{};
  lost.type = SDL_WINDOWEVENT;
  lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;

  Input::TouchDown(1, {600, 100});
  // A drag of 300 pixels, far enough to have a swipe running when the focus goes.
  Input::TouchMove(1, {600, 400});
  ASSERT_EQ(starts.size(), 1u);
  HandleSdlEvent(lost);
  EXPECT_EQ(ends, 0);  // a swipe end would release a throw
  // Touch-up is still sent, so listeners learn that the touch is over even though no swipe end
  // came.
  EXPECT_EQ(ups, 1);
  Input::TouchUp(1, {600, 400});  // the finger's late release changes nothing
  EXPECT_EQ(ends, 0);
  EXPECT_EQ(ups, 1);

  int clicks = 0;
  ButtonAt({0, 0}, {200, 100}, &clicks);
  // The same loss with a finger down on a button: the press is dropped, and the late release over
  // the button must not click.
  Input::TouchDown(2, {100, 680});
  HandleSdlEvent(lost);
  Input::TouchUp(2, {100, 680});
  EXPECT_EQ(clicks, 0);
  // A new finger clicks as usual, so the dropped press leaves nothing stuck.
  Input::TouchDown(3, {100, 680});
  Input::TouchUp(3, {100, 680});
  EXPECT_EQ(clicks, 1);
}

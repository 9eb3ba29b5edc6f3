/*
 * Routes pointer and keyboard input either to the UI or to the gesture events. Touches and the
 * left mouse button ask the UI first and go on to the shared recognizer when it declines. The
 * right button, the wheel and the gesture keys raise twist and pinch events directly, then signal
 * touch up through EndDesktopGesture. Screen size, held keys and drag state are file-level
 * variables shared by these static functions.
 */
#include "platform/input/Input.h"

#include <cmath>

#include "platform/Time.h"
#include "platform/World.h"
#include "platform/input/Gestures.h"
#include "platform/ui/Ui.h"

namespace kestrin {

namespace {
// The desktop mapping's strengths.
constexpr float kTwistDegreesPerPixel = 0.5f;  // right drag
constexpr float kPinchPixelsPerNotch = 40;     // wheel
constexpr float kTwistDegreesPerKey = 5;       // Q / E
constexpr float kPinchPixelsPerKey = 40;       // + / -

int screenWidth = 1280;
int screenHeight = 720;
float screenDpi = 0;
GestureRecognizer recognizer;
bool rightDragging = false;
bool held[static_cast<int>(InputKey::Count)] = {};

// Runs during static initialisation, so the reset hook is in place without a setup call.
const bool hooked = [] {
  World::AddResetHook([] { Input::Reset(); });
  return true;
}();

// Gesture convention (bottom left, y up) to the UI's (top left, y down).
vec2 ToUi(vec2 p) { return vec2(p.x, static_cast<float>(screenHeight) - p.y); }

// Lifting the mouse button or key that made a gesture is lifting the fingers, unless real
// fingers are still down.
void EndDesktopGesture() {
  if (recognizer.FingerCount() == 0) Gestures::OnTouchUp().Raise();
}

void Pinch(float pixels) {
  if (pixels > 0) Gestures::OnPinchOut().Raise(pixels);
  if (pixels < 0) Gestures::OnPinchIn().Raise(-pixels);
}
}  // namespace

void Input::SetScreen(int width, int height, float dpi) {
  screenWidth = width > 0 ? width : 0;
  screenHeight = height > 0 ? height : 0;
  // NaN fails the first test and infinity the second, so both become 0, the value for an unknown
  // density.
  screenDpi = dpi > 0 && std::isfinite(dpi) ? dpi : 0;
  Ui::SetScreenSize(screenWidth, screenHeight);
}
int Input::ScreenWidth() { return screenWidth; }
int Input::ScreenHeight() { return screenHeight; }
float Input::ScreenDpi() { return screenDpi; }

void Input::TouchDown(long long finger, vec2 position, double time) {
  // The UI is offered a touch only while the recognizer holds no finger. A second finger landing
  // on a widget therefore still completes the pair.
  if (recognizer.FingerCount() == 0 && Ui::PointerDown(finger, ToUi(position))) return;
  recognizer.Down(finger, position, time < 0 ? Time::Now() : time);
}

void Input::TouchMove(long long finger, vec2 position, double time) {
  if (Ui::PointerMove(finger, ToUi(position))) return;
  recognizer.Move(finger, position, time < 0 ? Time::Now() : time);
}

void Input::TouchUp(long long finger, vec2 position, double time) {
  if (Ui::PointerUp(finger, ToUi(position))) return;
  recognizer.Up(finger, position, time < 0 ? Time::Now() : time);
}

void Input::TwistDrag(float dxPixels) {
  // Dragging right turns clockwise, as a knob under the finger would.
  if (dxPixels != 0) Gestures::OnTwist().Raise(-dxPixels * kTwistDegreesPerPixel);
}

// Two notches forward make a pinch out of 2 * 40 = 80 pixels, unless the UI takes the scroll.
void Input::Wheel(vec2 position, float notches) {
  if (notches == 0 || Ui::Scroll(ToUi(position), notches)) return;
  Pinch(notches * kPinchPixelsPerNotch);
  EndDesktopGesture();  // a notch is a whole pinch: the next gesture may start at once
}

void Input::Text(const std::string& utf8) { Ui::TextInput(utf8); }

void Input::CancelTouches() {
  Ui::CancelPointer();
  // Read before the reset, which clears both the finger count and the drag.
  bool touching = recognizer.FingerCount() > 0 || rightDragging;
  recognizer.Reset();
  rightDragging = false;
  if (touching) Gestures::OnTouchUp().Raise();
}

void Input::Reset() {
  recognizer.Reset();
  rightDragging = false;
  for (bool& h : held) h = false;
}

void Input::MouseButton(bool left, bool down, vec2 position, double time) {
  if (left) {
    down ? TouchDown(MouseFinger, position, time) : TouchUp(MouseFinger, position, time);
    return;
  }
  // The right button does not enter the recognizer, so its release must signal touch up here.
  rightDragging = down;
  if (!down) EndDesktopGesture();
}

void Input::MouseMove(vec2 position, bool leftHeld, float dxPixels, double time) {
  if (leftHeld) TouchMove(MouseFinger, position, time);
  if (rightDragging) TwistDrag(dxPixels);
}

bool Input::Held(InputKey key) {
  const int k = static_cast<int>(key);
  // The stored state survives while a text field has focus; it is just reported as not held.
  return k >= 0 && k < static_cast<int>(InputKey::Count) && held[k] && !Ui::Focused();
}

void Input::Key(InputKey key, bool down) {
  // Recorded ahead of the focus check, so a key released while typing does not stay held
  // afterwards.
  if (const int k = static_cast<int>(key); k >= 0 && k < static_cast<int>(InputKey::Count)) held[k] = down;
  bool gestureKey = key == InputKey::TwistLeft || key == InputKey::TwistRight || key == InputKey::PinchOut ||
                    key == InputKey::PinchIn;
  if (!down) {
    if (gestureKey && !Ui::Focused()) EndDesktopGesture();
    return;
  }
  if (Ui::Focused()) {
    if (key == InputKey::Backspace) Ui::Key(UiKey::Backspace);
    if (key == InputKey::Enter) Ui::Key(UiKey::Enter);
    if (key == InputKey::Escape) Ui::Key(UiKey::Escape);
    return;  // keys typed into a field make no gestures
  }
  if (key == InputKey::TwistLeft) Gestures::OnTwist().Raise(kTwistDegreesPerKey);
  if (key == InputKey::TwistRight) Gestures::OnTwist().Raise(-kTwistDegreesPerKey);
  if (key == InputKey::PinchOut) Pinch(kPinchPixelsPerKey);
  if (key == InputKey::PinchIn) Pinch(-kPinchPixelsPerKey);
}

}  // namespace kestrin

#include "platform/input/Input.h"

#include <SDL.h>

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
constexpr long long kMouseFinger = GestureRecognizer::MouseFinger;

int screenWidth = 1280;
int screenHeight = 720;
float screenDpi = 0;
GestureRecognizer recognizer;
bool rightDragging = false;

const bool hooked = [] {
  World::AddResetHook([] { Input::Reset(); });
  return true;
}();

// Gesture convention (bottom left, y up) to the UI's (top left, y down).
vec2 ToUi(vec2 p) { return vec2(p.x, static_cast<float>(screenHeight) - p.y); }

// Mouse events come in window points; the screen is measured in drawable pixels (more than
// points on a high-DPI display).
vec2 FromWindow(Uint32 windowId, float x, float y) {
  float scale = 1;
  if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w > 0 && screenWidth > 0) scale = static_cast<float>(screenWidth) / static_cast<float>(w);
  }
  return vec2(x * scale, static_cast<float>(screenHeight) - y * scale);
}

// Lifting the mouse button or key that made a gesture is lifting the fingers, unless real
// fingers are still down.
void EndDesktopGesture() {
  if (recognizer.FingerCount() == 0) Gestures::OnTouchUp().Raise();
}

// SDL stamps its events in milliseconds since it started.
double Seconds(Uint32 stamp) { return static_cast<double>(stamp) / 1000.0; }

void Pinch(float pixels) {
  if (pixels > 0) Gestures::OnPinchOut().Raise(pixels);
  if (pixels < 0) Gestures::OnPinchIn().Raise(-pixels);
}
}  // namespace

void Input::SetScreen(int width, int height, float dpi) {
  screenWidth = width > 0 ? width : 0;
  screenHeight = height > 0 ? height : 0;
  screenDpi = dpi > 0 && std::isfinite(dpi) ? dpi : 0;
  Ui::SetScreenSize(screenWidth, screenHeight);
}
int Input::ScreenWidth() { return screenWidth; }
int Input::ScreenHeight() { return screenHeight; }
float Input::ScreenDpi() { return screenDpi; }

void Input::TouchDown(long long finger, vec2 position, double time) {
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

void Input::Wheel(vec2 position, float notches) {
  if (notches == 0 || Ui::Scroll(ToUi(position), notches)) return;
  Pinch(notches * kPinchPixelsPerNotch);
  EndDesktopGesture();  // a notch is a whole pinch: the next gesture may start at once
}

void Input::Text(const std::string& utf8) { Ui::TextInput(utf8); }

void Input::CancelTouches() {
  Ui::CancelPointer();
  bool touching = recognizer.FingerCount() > 0 || rightDragging;
  recognizer.Reset();
  rightDragging = false;
  if (touching) Gestures::OnTouchUp().Raise();
}

void Input::Reset() {
  recognizer.Reset();
  rightDragging = false;
}

void Input::HandleSdlEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions come normalised, from the top left.
      vec2 p(event.tfinger.x * screenWidth, (1.0f - event.tfinger.y) * screenHeight);
      long long id = static_cast<long long>(event.tfinger.fingerId);
      if (id == kMouseFinger) id = -2;
      const double t = Seconds(event.tfinger.timestamp);
      if (event.type == SDL_FINGERDOWN) TouchDown(id, p, t);
      if (event.type == SDL_FINGERMOTION) TouchMove(id, p, t);
      if (event.type == SDL_FINGERUP) TouchUp(id, p, t);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry these
      vec2 p =
          FromWindow(event.button.windowID, static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      const double t = Seconds(event.button.timestamp);
      if (event.button.button == SDL_BUTTON_LEFT) down ? TouchDown(kMouseFinger, p, t) : TouchUp(kMouseFinger, p, t);
      if (event.button.button == SDL_BUTTON_RIGHT) {
        rightDragging = down;
        if (!down) EndDesktopGesture();
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      vec2 p =
          FromWindow(event.motion.windowID, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      if (event.motion.state & SDL_BUTTON_LMASK) TouchMove(kMouseFinger, p, Seconds(event.motion.timestamp));
      if (rightDragging) TwistDrag(static_cast<float>(event.motion.xrel));
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      int x = 0, y = 0;
      SDL_GetMouseState(&x, &y);
      float notches = static_cast<float>(event.wheel.y);
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      Wheel(FromWindow(event.wheel.windowID, static_cast<float>(x), static_cast<float>(y)), notches);
      break;
    }
    case SDL_TEXTINPUT:
      Text(event.text.text);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) CancelTouches();
      break;
    case SDL_KEYDOWN: {
      SDL_Keycode key = event.key.keysym.sym;
      if (Ui::Focused()) {
        if (key == SDLK_BACKSPACE) Ui::Key(UiKey::Backspace);
        if (key == SDLK_RETURN || key == SDLK_KP_ENTER) Ui::Key(UiKey::Enter);
        if (key == SDLK_ESCAPE) Ui::Key(UiKey::Escape);
        break;  // keys typed into a field make no gestures
      }
      if (key == SDLK_q) Gestures::OnTwist().Raise(kTwistDegreesPerKey);
      if (key == SDLK_e) Gestures::OnTwist().Raise(-kTwistDegreesPerKey);
      if (key == SDLK_EQUALS || key == SDLK_PLUS || key == SDLK_KP_PLUS) Pinch(kPinchPixelsPerKey);
      if (key == SDLK_MINUS || key == SDLK_KP_MINUS) Pinch(-kPinchPixelsPerKey);
      break;
    }
    case SDL_KEYUP: {
      SDL_Keycode key = event.key.keysym.sym;
      bool gestureKey = key == SDLK_q || key == SDLK_e || key == SDLK_EQUALS || key == SDLK_PLUS ||
                        key == SDLK_KP_PLUS || key == SDLK_MINUS || key == SDLK_KP_MINUS;
      if (gestureKey && !Ui::Focused()) EndDesktopGesture();
      break;
    }
    default:
      break;
  }
}

}  // namespace kestrin

/*
 * Translates SDL events into calls on Input. Fingers, mouse and wheel are converted to screen
 * pixels with y counted from the bottom, and touch and button times to seconds. HandleSdlEvent is
 * the entry point and keeps no state of its own; the screen size it converts with is the one last
 * given to Input, so that must be set before pointer events arrive.
 */
#include "platform/backends/sdl/SdlInput.h"

#include <SDL.h>

#include "platform/input/Input.h"

namespace kestrin {

namespace {
// Mouse events come in window points; the screen is measured in drawable pixels (more than
// points on a high-DPI display).
vec2 FromWindow(Uint32 windowId, float x, float y) {
  // The scale stays 1 when the window is unknown or either width is not positive, which also
  // avoids a division by zero.
  float scale = 1;
  int screenWidth = Input::ScreenWidth();
  if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w > 0 && screenWidth > 0) scale = static_cast<float>(screenWidth) / static_cast<float>(w);
  }
  // With an 800 x 600 point window on a 1600 x 1200 pixel screen, the scale is 2 and the point
  // (100, 50) becomes (200, 1100).
  return vec2(x * scale, static_cast<float>(Input::ScreenHeight()) - y * scale);
}

// SDL stamps its events in milliseconds since it started; strokes measure their speed by them.
double Seconds(Uint32 stamp) { return static_cast<double>(stamp) / 1000.0; }

InputKey KeyOf(SDL_Keycode key) {
  switch (key) {
    case SDLK_BACKSPACE:
      return InputKey::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return InputKey::Enter;
    case SDLK_ESCAPE:
      return InputKey::Escape;
    case SDLK_q:
      return InputKey::TwistLeft;
    case SDLK_e:
      return InputKey::TwistRight;
    // Plus shares a key with equals on many layouts, and SDL reports the unshifted code, so both
    // count.
    case SDLK_EQUALS:
    case SDLK_PLUS:
    case SDLK_KP_PLUS:
      return InputKey::PinchOut;
    case SDLK_MINUS:
    case SDLK_KP_MINUS:
      return InputKey::PinchIn;
    case SDLK_LEFT:
      return InputKey::AimLeft;
    case SDLK_RIGHT:
      return InputKey::AimRight;
    case SDLK_UP:
      return InputKey::AimUp;
    case SDLK_DOWN:
      return InputKey::AimDown;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return InputKey::Fine;
    default:
      return InputKey::Other;
  }
}
}  // namespace

void HandleSdlEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger positions come normalised, from the top left.
      float w = static_cast<float>(Input::ScreenWidth()), h = static_cast<float>(Input::ScreenHeight());
      vec2 p(event.tfinger.x * w, (1.0f - event.tfinger.y) * h);
      long long id = static_cast<long long>(event.tfinger.fingerId);
      // A finger whose id equals the mouse's reserved one is renamed, so the two are not taken for
      // the same pointer.
      if (id == Input::MouseFinger) id = -2;
      const double t = Seconds(event.tfinger.timestamp);
      if (event.type == SDL_FINGERDOWN) Input::TouchDown(id, p, t);
      if (event.type == SDL_FINGERMOTION) Input::TouchMove(id, p, t);
      if (event.type == SDL_FINGERUP) Input::TouchUp(id, p, t);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (event.button.which == SDL_TOUCH_MOUSEID) break;  // the finger events carry these
      if (event.button.button != SDL_BUTTON_LEFT && event.button.button != SDL_BUTTON_RIGHT) break;
      vec2 p =
          FromWindow(event.button.windowID, static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      Input::MouseButton(event.button.button == SDL_BUTTON_LEFT, event.type == SDL_MOUSEBUTTONDOWN, p,
                         Seconds(event.button.timestamp));
      break;
    }
    case SDL_MOUSEMOTION: {
      if (event.motion.which == SDL_TOUCH_MOUSEID) break;
      vec2 p =
          FromWindow(event.motion.windowID, static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      Input::MouseMove(p, (event.motion.state & SDL_BUTTON_LMASK) != 0, static_cast<float>(event.motion.xrel),
                       Seconds(event.motion.timestamp));
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (event.wheel.which == SDL_TOUCH_MOUSEID) break;
      int x = 0, y = 0;
      // The pointer position is asked from SDL, in window points, and converted like the other
      // mouse positions.
      SDL_GetMouseState(&x, &y);
      float notches = static_cast<float>(event.wheel.y);
      // SDL marks a reversed scroll direction instead of correcting it, so 1 becomes -1 here.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      Input::Wheel(FromWindow(event.wheel.windowID, static_cast<float>(x), static_cast<float>(y)), notches);
      break;
    }
    case SDL_TEXTINPUT:
      Input::Text(event.text.text);
      break;
    case SDL_WINDOWEVENT:
      // The release may go to another window after this, which would leave a touch down for good.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) Input::CancelTouches();
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      // Key repeats are passed on here too, unlike in WindowKeys, so a held Backspace arrives as
      // several downs.
      Input::Key(KeyOf(event.key.keysym.sym), event.type == SDL_KEYDOWN);
      break;
    default:
      break;
  }
}

}  // namespace kestrin

#pragma once
// The pointer and keyboard adapter between the window and the game: touches, the mouse, the
// wheel, keys and text become UI pointer input and touch gestures, with the desktop mapping
// of mouse and keys to fingers kept here. The window backend translates its own events into
// these calls (backends/sdl/SdlInput.cpp); tests call them directly.
//
// Positions given to the feed are in pixels with the origin at the bottom left, y growing
// upwards (the gesture convention); the UI gets them converted to its top-left origin.
#include <string>

#include "platform/Math.h"

namespace kestrin {

// The keys the desktop mapping and the text fields know.
enum class InputKey {
  Other,
  Backspace,
  Enter,
  Escape,
  TwistLeft,
  TwistRight,
  PinchOut,
  PinchIn,
  // Held keys that aim in the throw setup (the arrows, Shift for finer steps).
  AimLeft,
  AimRight,
  AimUp,
  AimDown,
  Fine,
  Count
};

class Input {
 public:
  // The mouse's own finger id; real fingers never use it.
  static constexpr long long MouseFinger = -1;

  // Screen size in drawable pixels and density; the window backend sets them at start and on
  // resize (mouse positions in window points are scaled to these pixels). DPI 0 means the
  // screen did not say.
  static void SetScreen(int width, int height, float dpi);
  static int ScreenWidth();
  static int ScreenHeight();
  static float ScreenDpi();

  // Backend-neutral feed (finger ids are the caller's). A touch that lands on an interactable
  // widget belongs to the UI; every other touch becomes gestures.
  // `time` is the event's own time in seconds; a negative one means now on the game clock.
  static void TouchDown(long long finger, vec2 position, double time = -1);
  static void TouchMove(long long finger, vec2 position, double time = -1);
  static void TouchUp(long long finger, vec2 position, double time = -1);
  // Desktop mapping, also callable from tests: right drag twists, the wheel pinches.
  static void TwistDrag(float dxPixels);
  static void Wheel(vec2 position, float notches);
  // Text typed and editing keys go to the focused input field.
  static void Text(const std::string& utf8);

  // Desktop mapping: the left button is a finger, the right button drags a twist, the keys
  // twist and pinch in steps. Positions as for the touch feed.
  static void MouseButton(bool left, bool down, vec2 position, double time = -1);
  static void MouseMove(vec2 position, bool leftHeld, float dxPixels, double time = -1);
  static void Key(InputKey key, bool down);
  // Whether a key is held now (outside a focused text field).
  static bool Held(InputKey key);

  // The window lost the fingers (focus gone): every touch ends without a swipe end or a click,
  // so nothing is thrown or pressed by accident; listeners hear touch up.
  static void CancelTouches();

  // Forgets fingers and drags (World::Reset does this too).
  static void Reset();
};

}  // namespace kestrin

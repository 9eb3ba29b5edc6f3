#pragma once
// The widget system: screen size, draw order, hit-testing and pointer routing. Pointer
// positions here are screen pixels from the top left (Input converts the gesture convention).
#include <functional>
#include <string>
#include <vector>

#include "platform/Math.h"
#include "platform/ui/UiElement.h"

namespace kestrin {

class UiElement;
class UiSelectable;
class UiInputField;
class UiWorldLabel;

enum class UiKey { Backspace, Enter, Escape };

// One visible widget as this frame lays it out.
struct UiLaidOut {
  UiElement* Element = nullptr;
  UiRect Rect;               // screen pixels
  UiRect Clip;               // what scroll views above it leave visible
  float Scale = 1;           // screen pixels per reference pixel
  float Alpha = 1;           // group opacity
  bool Interactable = true;  // every group above allows use
  bool BlocksRaycasts = true;
};

class Ui {
 public:
  static void SetScreenSize(int width, int height);
  static vec2 ScreenSize();

  // Visible widgets from back to front: canvases by SortOrder, then depth first in child order.
  // Layout does it in one pass from the roots (what drawing and hit-testing use); each entry
  // agrees with the widget's own ScreenRect, ClipRect and GroupAlpha.
  static std::vector<UiLaidOut> Layout();
  static std::vector<UiElement*> DrawOrder();
  static std::vector<UiWorldLabel*> WorldLabels();
  // The front-most widget hit at `p`, and the control it belongs to (itself or an ancestor).
  static UiElement* ElementAt(vec2 p);
  static UiSelectable* SelectableAt(vec2 p);

  // One pointer at a time operates the UI. Each returns true when the UI took the pointer
  // (it landed on a control or a scroll view), so it must not become a gesture.
  static bool PointerDown(long long pointer, vec2 p);
  static bool PointerMove(long long pointer, vec2 p);
  static bool PointerUp(long long pointer, vec2 p);
  static bool OwnsPointer(long long pointer);
  // Lets go of the pointer without a click.
  static void CancelPointer();
  // Wheel over a scroll view: true when one took it.
  static bool Scroll(vec2 p, float notches);
  // Down and up at one spot: the headless tap of tests.
  static bool Tap(vec2 p);

  static UiInputField* Focused();
  static void SetFocused(UiInputField* field);
  static bool TextInput(const std::string& utf8);
  static bool Key(UiKey key);

  // How world points reach the screen, set by the renderer from the active camera: false when
  // the point is behind the camera. Positions in screen pixels from the top left.
  using WorldToScreenFn = std::function<bool(vec3 world, vec2& screen)>;
  static void SetWorldToScreen(WorldToScreenFn fn);
  static bool WorldToScreen(vec3 world, vec2& screen);

  // Forgets pointer, focus and projection (World::Reset calls it).
  static void Reset();
};

}  // namespace kestrin

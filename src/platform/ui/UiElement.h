#pragma once
// Base of every widget: a rectangle laid out by anchors inside its parent's rectangle, on the
// reference resolution of its canvas. Coordinates run from the top left, y growing downwards;
// anchors are fractions of the parent rectangle, offsets are reference pixels.
//
// Hiding a widget is hiding its scene object (SetActive(false)): the widget, its children and
// everything they would do go with it.
#include "platform/Component.h"
#include "platform/Math.h"

namespace kestrin {

class UiCanvas;
class UiPanel;

struct UiRect {
  vec2 Min{0, 0};
  vec2 Max{0, 0};
  float Width() const { return Max.x - Min.x; }
  float Height() const { return Max.y - Min.y; }
  vec2 Size() const { return Max - Min; }
  vec2 Center() const { return (Min + Max) * 0.5f; }
  bool Contains(vec2 p) const { return p.x >= Min.x && p.x <= Max.x && p.y >= Min.y && p.y <= Max.y; }
  UiRect Intersect(const UiRect& o) const;
};

class UiElement : public Component {
 public:
  vec2 AnchorMin{0, 0};
  vec2 AnchorMax{1, 1};
  vec2 OffsetMin{0, 0};
  vec2 OffsetMax{0, 0};
  // Takes pointer hits (texts do not by default, so a label never hides its button).
  bool RaycastTarget = true;

  // Fills the parent, inset by `margin` reference pixels on every side.
  UiElement& Stretch(float margin = 0);
  // A box of `size` whose `pivot` (fractions of the box) sits at `anchor` of the parent,
  // moved by `offset` reference pixels.
  UiElement& Place(vec2 anchor, vec2 size, vec2 offset = {0, 0});
  UiElement& Place(vec2 anchor, vec2 size, vec2 offset, vec2 pivot);

  // The canvas this widget draws on; nullptr outside any canvas (then it is never drawn or hit).
  UiCanvas* Canvas() const;
  // Rectangle in reference pixels of the canvas, and in screen pixels.
  UiRect CanvasRect() const;
  UiRect ScreenRect() const;
  // Moves the widget (keeping its size) so that its centre is at `screenPoint`.
  void MoveCenterTo(vec2 screenPoint);
  // Screen rectangle that clips this widget (scroll views), the whole screen otherwise.
  UiRect ClipRect() const;
  // Drawn and hit: active and enabled, on an active canvas.
  bool Visible() const;
  // Group opacity: the product of the alphas of the panels from here up to the canvas.
  float GroupAlpha() const;
  // Every panel from here up to the canvas lets its widgets be used.
  bool GroupInteractable() const;
  bool GroupBlocksRaycasts() const;
  // The nearest widget on an ancestor object (the rectangle this one is laid out in).
  UiElement* ParentElement() const;

  // Whether a pointer at `p` (screen pixels) hits this widget itself.
  bool HitTest(vec2 p) const;
  // Whether this kind of widget takes pointer hits at all.
  virtual bool TakesHits() const { return RaycastTarget; }

 protected:
  // The rectangle a child is laid out in (scroll views give each row its own).
  virtual UiRect ChildCanvasRect(const UiElement& child) const;
};

}  // namespace kestrin

#pragma once
// A clipped viewport whose active child objects are rows stacked from the top (each row keeps
// its own height, OffsetMax.y - OffsetMin.y, and the viewport's width). A drag or the wheel
// scrolls it; a drag that starts on a row's button scrolls instead of pressing once it moves.
#include <algorithm>

#include "platform/ui/UiElement.h"

namespace kestrin {

class UiScrollView : public UiElement {
 public:
  vec4 Color{0, 0, 0, 0};
  float Padding = 8;
  float RowSpacing = 8;
  float WheelStep = 60;  // reference pixels per wheel notch

  // Reference pixels scrolled from the top; never past the end, also after rows went away.
  float ScrollOffset() const { return std::min(offset, MaxScroll()); }
  void SetScrollOffset(float value);  // clamped to [0, MaxScroll()]
  void ScrollBy(float delta) { SetScrollOffset(ScrollOffset() + delta); }
  float ContentHeight() const;
  float MaxScroll() const;

 protected:
  UiRect ChildCanvasRect(const UiElement& child) const override;

 private:
  float offset = 0;
};

}  // namespace kestrin

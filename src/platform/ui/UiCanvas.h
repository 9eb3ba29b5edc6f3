#pragma once
// Root of a widget tree. Its children are laid out on a reference resolution that scales with
// the window: the scale blends the width and height ratios (Match 0 follows the width, 1 the
// height), so a layout made for 1280 x 720 stays in proportion on a phone or a large monitor.
#include "platform/ui/UiElement.h"

namespace kestrin {

class UiCanvas : public UiElement {
 public:
  float ReferenceWidth = 1280;
  float ReferenceHeight = 720;
  float Match = 0.5f;
  // Never larger than what keeps the whole reference area on the screen: a layout made lying
  // down then shrinks to fit a screen held upright instead of running off its sides.
  bool FitReference = false;
  // Higher canvases draw over lower ones and take pointer hits first.
  int SortOrder = 0;

  UiCanvas() { RaycastTarget = false; }
  // Screen pixels per reference pixel for the current screen size.
  float Scale() const;
  bool TakesHits() const override { return false; }
};

}  // namespace kestrin

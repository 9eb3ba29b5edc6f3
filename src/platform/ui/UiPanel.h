#pragma once
// A rounded background and a group: its Alpha fades the panel and everything inside it, and
// Interactable / BlocksRaycasts switch off every control inside it at once. A panel with a
// transparent Color is a plain container and lets pointer hits through. OnTop lifts it above
// the rest of its canvas.
#include "platform/ui/UiElement.h"

namespace kestrin {

class UiPanel : public UiElement {
 public:
  vec4 Color{0.07f, 0.09f, 0.11f, 0.88f};
  float CornerRadius = 18;
  float Alpha = 1;
  bool Interactable = true;
  bool BlocksRaycasts = true;
  // Drawn (and hit) after everything else on its canvas, in the order such panels were laid
  // out: a menu or dialog that opens over a screen stays above the screen's later widgets.
  bool OnTop = false;

  bool TakesHits() const override { return RaycastTarget && Color.a > 0; }
};

}  // namespace kestrin

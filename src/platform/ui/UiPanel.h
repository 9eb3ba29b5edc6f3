#pragma once
// A rounded background and a group: its Alpha fades the panel and everything inside it, and
// Interactable / BlocksRaycasts switch off every control inside it at once. A panel with a
// transparent Color is a plain container and lets pointer hits through.
#include "platform/ui/UiElement.h"

namespace kestrin {

class UiPanel : public UiElement {
 public:
  vec4 Color{0.07f, 0.09f, 0.11f, 0.88f};
  float CornerRadius = 18;
  float Alpha = 1;
  bool Interactable = true;
  bool BlocksRaycasts = true;

  bool TakesHits() const override { return RaycastTarget && Color.a > 0; }
};

}  // namespace kestrin

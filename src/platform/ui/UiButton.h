#pragma once
#include <string>

#include "platform/Event.h"
#include "platform/ui/UiSelectable.h"

namespace kestrin {

class UiButton : public UiSelectable {
 public:
  // Drawn centred on the button; a child UiText can be used instead for richer labels.
  std::string Label;
  float FontSize = 30;
  vec4 Color{0.13f, 0.55f, 0.45f, 1};
  vec4 PressedColor{0.09f, 0.40f, 0.33f, 1};
  vec4 DisabledColor{0.35f, 0.37f, 0.40f, 1};
  vec4 LabelColor{1, 1, 1, 1};
  float CornerRadius = 16;

  Event<> OnClick;

  // A press by the player: raises OnClick only when the button can be used. True if it fired.
  bool Press();
  void Click() override { Press(); }
};

}  // namespace kestrin

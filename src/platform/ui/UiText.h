#pragma once
#include <string>

#include "platform/ui/UiElement.h"

namespace kestrin {

enum class UiAlign { Start, Center, End };

class UiText : public UiElement {
 public:
  std::string Value;
  float FontSize = 28;  // reference pixels
  vec4 Color{1, 1, 1, 1};
  // Drawn first, a little down and right, where the text sits over the game's own picture
  // (light text on snow); none while its alpha is 0.
  vec4 Shadow{0, 0, 0, 0};
  UiAlign Horizontal = UiAlign::Center;
  UiAlign Vertical = UiAlign::Center;
  bool Wrap = true;
  bool Bold = false;

  UiText() { RaycastTarget = false; }
  void SetText(std::string text) { Value = std::move(text); }
};

}  // namespace kestrin

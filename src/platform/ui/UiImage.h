#pragma once
// A tinted rectangle, or a texture (an OpenGL texture name the renderer supplies) tinted by Color.
#include <cstdint>

#include "platform/ui/UiElement.h"

namespace kestrin {

class UiImage : public UiElement {
 public:
  vec4 Color{1, 1, 1, 1};
  uint64_t TextureId = 0;
  float CornerRadius = 0;
  bool Circle = false;
  // How much of the image is drawn, from the left (or from the bottom when FillVertical): bars.
  float FillAmount = 1;
  bool FillVertical = false;
};

}  // namespace kestrin

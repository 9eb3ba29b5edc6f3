#pragma once
// A tinted rectangle, or a texture tinted by Color: either an OpenGL texture name the renderer
// supplies, or a Texture the game draws per pixel, uploaded again whenever it is applied.
#include <cstdint>
#include <memory>

#include "platform/render/Texture.h"
#include "platform/ui/UiElement.h"

namespace kestrin {

class UiImage : public UiElement {
 public:
  vec4 Color{1, 1, 1, 1};
  uint64_t TextureId = 0;
  std::shared_ptr<const kestrin::Texture> Image;
  float CornerRadius = 0;
  bool Circle = false;
  // How much of the image is drawn, from the left (or from the bottom when FillVertical): bars.
  float FillAmount = 1;
  bool FillVertical = false;
};

}  // namespace kestrin

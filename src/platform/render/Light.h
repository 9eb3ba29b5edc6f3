#pragma once
// The sun: a directional light shining along its object's forward axis.
#include "platform/Component.h"
#include "platform/render/Color.h"

namespace kestrin {

class Light : public Component {
 public:
  // 1 is a clear noon; the game's biomes use about 1..4 (a tone curve keeps 4 from glaring).
  float Intensity = 1;
  Color LightColor = Color::White();
  bool Shadows = true;

  // The first active, enabled light; nullptr when the scene has none.
  static Light* Sun();
  // Unit direction the light travels in (world frame).
  vec3 Direction() const;
};

}  // namespace kestrin

#pragma once
// A name tag over something in the world (a figure): drawn at the projection of its target's
// position plus WorldOffset, under every canvas, and not at all when the point is behind the
// camera. Put it on any scene object; it needs no canvas.
#include <string>

#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/Transform.h"

namespace kestrin {

class UiWorldLabel : public Component {
 public:
  std::string Value;
  Handle<Transform> Target;  // this object's own transform when unset
  vec3 WorldOffset{0, 2.2f, 0};
  float FontSize = 24;
  vec4 Color{1, 1, 1, 1};
  vec4 Background{0, 0, 0, 0.55f};
  // Kept on the screen: when the point is out of view (or behind the camera) the label sits at
  // the nearest edge towards it with an arrow pointing the way.
  bool StayOnScreen = false;

  // Screen position (pixels, top-left origin) of the label's anchor; false when it is hidden,
  // off the camera's front, or no camera projects for the UI yet.
  bool ScreenPosition(vec2& out) const;
};

}  // namespace kestrin

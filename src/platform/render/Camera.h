#pragma once
// A perspective camera on a scene object: it looks along the object's forward (+z) with the
// object's up. The game's frame is left-handed; ViewMatrix() is the one place that turns it
// into OpenGL's right-handed eye space (z flipped), so nothing else in the game or the
// renderer converts handedness.
#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/render/Color.h"

namespace kestrin {

struct Ray {
  vec3 Origin{0, 0, 0};
  vec3 Direction{0, 0, 1};
};

class Camera : public Component {
 public:
  float FieldOfView = 60;  // vertical, degrees
  // On a tall screen the vertical angle widens until the view is at least this wide (degrees;
  // 0 keeps FieldOfView on every screen), so a phone held upright still shows the scene's sides.
  float MinHorizontalFieldOfView = 0;
  float NearClipPlane = 0.1f;
  float FarClipPlane = 2000;
  // Drawn where the sky does not cover (no sky material set).
  Color BackgroundColor = Color::Bytes(49, 77, 121);
  // Among enabled cameras the one with the highest depth draws; creation order breaks ties.
  int Depth = 0;

  // The camera that draws the frame: the deepest active, enabled one; nullptr when none.
  static Camera* Main();

  // Game frame to the camera's own frame (left-handed, looking along +z); scale is ignored.
  mat4 WorldToCameraMatrix() const;
  // OpenGL eye space: the camera's frame with z flipped, looking along -z.
  mat4 ViewMatrix() const;
  // OpenGL clip space for the given width / height ratio (a ratio <= 0 counts as 1).
  mat4 ProjectionMatrix(float aspect) const;

  // The vertical angle used for the given width / height ratio.
  float VerticalFieldOfView(float aspect) const;
  // World point to viewport: x, y in 0..1 from the bottom left, z the distance along the view
  // direction (negative behind the camera). For labels over figures.
  vec3 WorldToViewportPoint(vec3 world, float aspect) const;
  // The ray from the camera through the viewport point (0..1 from the bottom left).
  Ray ViewportPointToRay(vec2 viewport, float aspect) const;
};

}  // namespace kestrin

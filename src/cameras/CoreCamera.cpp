#include "cameras/CoreCamera.h"

#include <algorithm>

#include "platform/Time.h"

namespace kestrin {

vec3 CoreCamera::NextPosition(vec3 current, vec3 goal) {
  vec3 p = SlerpPosition ? Lerp(current, goal, std::min(Time::DeltaTime() * SlerpPositionSpeed, 1.0f)) : goal;
  if (CheckGroundCollisions) {
    RaycastHit hit;
    if (Physics::Raycast(vec3(p.x, 600, p.z), Vec3::Down, hit, 601, GroundLayerMask)) groundHeight = hit.Point.y;
    AdjustedHeight = groundHeight >= p.y - CameraGroundHeight;
    // Once lifted, stay on the ground line while it is within reach below the camera, but only
    // while the view's goal is below that line too: otherwise a camera lifted once on flat
    // ground could never rise again, whatever view is loaded.
    if (groundHeight >= current.y - CameraGroundHeight && groundHeight >= goal.y - CameraGroundHeight)
      AdjustedHeight = true;
    if (AdjustedHeight) p.y = groundHeight + CameraGroundHeight;
  }
  return p;
}

}  // namespace kestrin

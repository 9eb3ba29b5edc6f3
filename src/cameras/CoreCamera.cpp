#include "cameras/CoreCamera.h"

#include <algorithm>

#include "holegen/HoleEngine.h"
#include "platform/Terrain.h"
#include "platform/Time.h"
#include "platform/TreeSolids.h"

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
    p = OutOfCanopies(p);
  }
  return p;
}

Terrain* CoreCamera::TreeTerrain() {
  if (!Trees && HoleEngine::Instantiated() && !HoleEngine::Destroyed()) Trees = HoleEngine::Instance()->HoleTerrain;
  return Trees.Get();
}

vec3 CoreCamera::OutOfCanopies(vec3 p) {
  inCanopy = false;
  Terrain* terrain = TreeTerrain();
  vec3 subject;
  if (!terrain || !Subject(subject)) return p;
  // A few rounds: leaving one crown may enter a neighbour's.
  for (int round = 0; round < 4; ++round) {
    bool moved = false;
    for (const TreeSolid& tree : TreeSolidsNear(*terrain, p, p, CanopyMargin)) {
      if (!tree.CrownContains(p, CanopyMargin)) continue;
      inCanopy = true;
      float enter = 0, leave = 0;
      if (!tree.CrownContains(subject, CanopyMargin) && tree.CrownSpan(p, subject, CanopyMargin, enter, leave) &&
          leave < 1.0f) {
        p += (subject - p) * std::min(1.0f, leave + 1e-3f);
      } else {
        p.y = tree.Base.y + tree.CrownTop + CanopyMargin + 1e-3f;
      }
      moved = true;
      break;
    }
    if (!moved) break;
  }
  return p;
}

}  // namespace kestrin

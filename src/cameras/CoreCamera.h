#pragma once
// The game's camera rig: hangs on a CoreCameraAnchor pivot and takes its view from the preset
// last loaded (LoadPreset, then Bump to jump there at once). The position eases along a
// straight line; with the ground check on, the camera never sinks below CameraGroundHeight
// above the ground under it. The rig also carries the wind indicator.
#include "cameras/PresetCamera.h"
#include "holegen/HoleLayers.h"
#include "platform/Handle.h"
#include "platform/Physics.h"

namespace kestrin {

class Terrain;
class WindObject;

class CoreCamera : public PresetCamera {
 public:
  kestrin::WindObject* WindObject = nullptr;
  LayerMask GroundLayerMask = HoleLayers::TerrainMask;  // which colliders count as ground
  float CameraGroundHeight = 0.5f;
  bool AdjustedHeight = false;  // the camera was lifted in the last update

  float GroundHeight() const { return groundHeight; }

  // The trees the camera keeps out of, with the ground check: a camera whose place falls in a
  // crown moves along its line of sight to where the line leaves the crown, or above the crown
  // when what it looks at is in the same crown. None: the hole's terrain, once there is one.
  Handle<kestrin::Terrain> Trees;
  float CanopyMargin = 0.4f;  // clear of the crown by this much (the near plane)
  bool InCanopy() const { return inCanopy; }  // the last update had to move the camera out
  kestrin::Terrain* TreeTerrain();

 protected:
  vec3 NextPosition(vec3 current, vec3 goal) override;

 private:
  vec3 OutOfCanopies(vec3 p);
  float groundHeight = 0;
  bool inCanopy = false;
};

}  // namespace kestrin

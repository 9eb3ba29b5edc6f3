#pragma once
// The game's camera rig: hangs on a CoreCameraAnchor pivot and takes its view from the preset
// last loaded (LoadPreset, then Bump to jump there at once). The position eases along a
// straight line; with the ground check on, the camera never sinks below CameraGroundHeight
// above the ground under it. The rig also carries the wind indicator.
#include "cameras/PresetCamera.h"
#include "holegen/HoleLayers.h"
#include "platform/Physics.h"

namespace kestrin {

class WindObject;

class CoreCamera : public PresetCamera {
 public:
  kestrin::WindObject* WindObject = nullptr;
  LayerMask GroundLayerMask = HoleLayers::TerrainMask;  // which colliders count as ground
  float CameraGroundHeight = 0.5f;
  bool AdjustedHeight = false;  // the camera was lifted in the last update

  float GroundHeight() const { return groundHeight; }

 protected:
  vec3 NextPosition(vec3 current, vec3 goal) override;

 private:
  float groundHeight = 0;
};

}  // namespace kestrin

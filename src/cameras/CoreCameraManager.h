#pragma once
// Holds the camera rig for the whole run. Its object ("CoreCameraManager") carries the pivot
// and the camera among its children; when the scene gives it none, it builds a plain rig: the
// pivot "CoreCameraAnchor", the camera "CoreCamera" (an engine camera) and under the camera
// the wind indicator "WindObject".
#include "cameras/CoreCamera.h"
#include "core/Singleton.h"

namespace kestrin {

class CoreCameraManager : public Singleton<CoreCameraManager> {
 public:
  kestrin::CoreCamera* CoreCamera = nullptr;

  void Awake() override;
};

}  // namespace kestrin

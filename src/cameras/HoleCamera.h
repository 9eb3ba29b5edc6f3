#pragma once
// A second camera driver with the rig's preset interface. Its position eases by spherical
// interpolation of the position vectors (direction and length about the world origin), and it
// has no ground check.
#include "cameras/PresetCamera.h"

namespace kestrin {

class HoleCamera : public PresetCamera {
 protected:
  vec3 NextPosition(vec3 current, vec3 goal) override;
};

}  // namespace kestrin

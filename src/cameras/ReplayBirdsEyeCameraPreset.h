#pragma once
#include "cameras/FlightBirdsEyeCameraPreset.h"

namespace kestrin {

// View: the replay on the disc: the flight's birds-eye view.
class ReplayBirdsEyeCameraPreset : public FlightBirdsEyeCameraPreset {
 public:
  using FlightBirdsEyeCameraPreset::FlightBirdsEyeCameraPreset;
};

}  // namespace kestrin

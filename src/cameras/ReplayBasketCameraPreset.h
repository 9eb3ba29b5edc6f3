#pragma once
#include "cameras/FlightBasketCameraPreset.h"

namespace kestrin {

// View: the replay from the basket: the flight's view from the basket.
class ReplayBasketCameraPreset : public FlightBasketCameraPreset {
 public:
  using FlightBasketCameraPreset::FlightBasketCameraPreset;
};

}  // namespace kestrin

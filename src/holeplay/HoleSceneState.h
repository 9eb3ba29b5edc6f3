#pragma once
// The hole session's states and its camera framings; stored and compared as 32-bit integers.
#include <cstdint>

namespace kestrin {

enum class HoleSceneState : int32_t {
  HolePreview = 0,
  PreThrow = 1,
  ThrowInput = 2,
  Flight = 3,
  ThrowResults = 4,
  HoleResults = 5,
  Discs = 6,
  RoundResults = 7,
};

enum class HolePreviewCameraView : int32_t { TeeCamStart = 0, TeeCam = 1, BasketCam = 2 };
enum class FlightCameraView : int32_t { FlightStart = 0, Flight = 1, BirdsEye = 2, Basket = 3, FlightHit = 4 };
enum class ReplayCameraView : int32_t { Default = 0, Basket = 1 };

const char* ToString(HoleSceneState state);

}  // namespace kestrin

#pragma once
#include <string>

#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace kestrin {

enum class GridEntityType : int32_t { Tree0 = 0, Tree1 = 1, Tree2 = 2 };

// One tree filed in a collider grid, with the collider it currently holds (if any).
struct GridValue {
  std::string Id = "blah";
  vec3 Position{0, 0, 0};
  float Rotation = 0;
  GridEntityType entityType = GridEntityType::Tree0;
  Handle<SceneObject> go;
  float HeightScale = 1;
  float WidthScale = 1;
};

}  // namespace kestrin

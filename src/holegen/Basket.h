#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"

namespace kestrin {

// The basket object; its colliders ("ChainsOuter", "ChainsInner", "BasketCatcher", "Metal")
// come with its template.
class Basket : public Component {
 public:
  Handle<SceneObject> Focus;
};

}  // namespace kestrin

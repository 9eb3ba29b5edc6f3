#pragma once
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"

namespace kestrin {

// The tee object: where the thrower stands and the cameras look.
class Tee : public Component {
 public:
  Handle<SceneObject> Focus;
  Handle<SceneObject> ConcreteSlab;
  Handle<SceneObject> SpawnPoint;
  Handle<SceneObject> Beam;

  void SetBeam(bool value) {
    if (Beam) Beam->SetActive(value);
  }
};

}  // namespace kestrin

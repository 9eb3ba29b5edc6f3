#pragma once
// A pose a camera hangs on or looks at: a weak reference to a scene object's transform, so a
// disc destroyed mid-flight reads as "none" instead of dangling.
#include "platform/Handle.h"
#include "platform/SceneObject.h"

namespace kestrin {

class CameraPose {
 public:
  CameraPose() = default;
  CameraPose(std::nullptr_t) {}
  CameraPose(Transform* transform) : object(transform ? &transform->Object() : nullptr) {}
  CameraPose(SceneObject* sceneObject) : object(sceneObject) {}

  Transform* Get() const {
    SceneObject* o = object.Get();
    return o && !o->IsDestroyed() ? &o->GetTransform() : nullptr;
  }
  Transform* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const CameraPose& other) const { return Get() == other.Get(); }

 private:
  Handle<SceneObject> object;
};

}  // namespace kestrin

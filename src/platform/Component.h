#pragma once
// Behaviour attached to a scene object, with the hooks a game engine offers:
//   Awake      at creation (once the object is first active in the hierarchy)
//   OnEnable   whenever it becomes enabled and active in the hierarchy
//   Start      once, before its first Update
//   Update     every frame
//   LateUpdate after every component's Update, ordered by LateUpdateOrder() (lower first),
//              then by creation order; camera pivots use -100 so they move before cameras (0)
//   OnDisable  whenever it stops being enabled and active
//   OnDestroy  when it or its object is destroyed
#include <string>
#include <vector>

#include "platform/Handle.h"
#include "platform/Routine.h"

namespace kestrin {

class SceneObject;
class Transform;

class Component : public Lifetime {
 public:
  Component() = default;
  virtual ~Component() = default;

  SceneObject& Object() const { return *object; }
  Transform& GetTransform() const;
  const std::string& Name() const;

  bool Enabled() const { return enabled; }
  void SetEnabled(bool on);
  bool IsActiveAndEnabled() const;

  template <typename T>
  T* GetComponent() const;

  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(const RoutineHandle& handle) { handle.Stop(); }
  void StopAllRoutines();

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual int LateUpdateOrder() const { return 0; }

 private:
  friend class SceneObject;
  friend class World;
  SceneObject* object = nullptr;
  long long creationIndex = 0;
  bool enabled = true;
  bool awoken = false;
  bool started = false;
  bool live = false;  // OnEnable has run without a matching OnDisable
  bool destroyed = false;
};

}  // namespace kestrin

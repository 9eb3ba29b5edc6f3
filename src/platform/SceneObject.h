/*
 * Ties a named node of the scene to its transform and to the components it owns, and offers typed
 * searches over them. AddComponent builds a component and hands it to Attach, which stores it and
 * tells the world. The searches compare by dynamic_cast, so a base class finds its derived
 * components too, and they pass over destroyed components that are still in the list. Pointers
 * they return are borrowed; the object keeps ownership.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Transform.h"

namespace kestrin {

class World;

class SceneObject : public Lifetime {
 public:
  SceneObject(World& world, std::string name);
  ~SceneObject() override;

  std::string Name;
  std::string Tag = "Untagged";
  int Layer = 0;

  Transform& GetTransform() { return transform; }
  const Transform& GetTransform() const { return transform; }
  World& GetWorld() const { return world; }

  bool ActiveSelf() const { return active; }
  bool ActiveInHierarchy() const;
  void SetActive(bool on);
  bool IsDestroyed() const { return destroyed; }
  // Whether this object's root is kept when the scene changes.
  bool SurvivesSceneChange() const;

  template <typename T, typename... Args>
  T* AddComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    Attach(std::move(owned));
    return raw;
  }

  template <typename T>
  T* GetComponent() const {
    // Components are tried in the order they were attached, and the first match wins.
    for (auto& c : components)
      if (!c->destroyed)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }

  template <typename T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components)
      if (!c->destroyed)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }

  template <typename T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    // An inactive object hides its whole subtree unless includeInactive is set. The object itself
    // is searched before its children, depth first.
    if (!includeInactive && !ActiveInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform.Children())
      if (auto* t = child->Object().GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }

  template <typename T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }

  const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

  // Called by Transform when the parent changes.
  void HierarchyActivationChanged(bool wasActiveInHierarchy);

 private:
  friend class World;
  friend class Component;
  void Attach(std::unique_ptr<Component> component);
  void RefreshComponents();  // brings every component's OnEnable/OnDisable in line

  template <typename T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !ActiveInHierarchy()) return;
    for (T* t : GetComponents<T>()) out.push_back(t);
    for (Transform* child : transform.Children()) child->Object().CollectInChildren<T>(out, includeInactive);
  }

  World& world;
  Transform transform;
  // Declared after the transform, so components are destroyed first and the transform still exists
  // while their destructors run.
  std::vector<std::unique_ptr<Component>> components;
  bool active = true;
  bool destroyed = false;
  bool survives = false;
};

// Defined here because the body needs the complete SceneObject, which Component's own header does
// not have.
template <typename T>
T* Component::GetComponent() const {
  return object->GetComponent<T>();
}

}  // namespace kestrin

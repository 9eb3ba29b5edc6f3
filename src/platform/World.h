#pragma once
// The live scene: every scene object, the staged routines, the platform callback queue, the
// two scenes (loader and game) and the per-frame phases the frame loop calls in order.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/SceneObject.h"

namespace kestrin {

class World {
 public:
  World();
  ~World();
  // The one world of the process, as in a game engine.
  static World& Get();

  SceneObject* CreateObject(const std::string& name = "New Object", Transform* parent = nullptr);
  // Destroyed at once for all who look (handles read gone, hooks have run); the memory is
  // reclaimed at the end of the frame.
  void Destroy(SceneObject* object);
  void Destroy(Component* component);
  // Also reclaims the memory now: never from inside the object's own hooks.
  void DestroyImmediate(SceneObject* object);
  void DontDestroyOnLoad(SceneObject* object);

  // Live objects, in creation order.
  std::vector<SceneObject*> Objects(bool includeInactive = true) const;
  SceneObject* Find(const std::string& name) const;  // active objects only
  std::vector<SceneObject*> FindWithTag(const std::string& tag) const;

  template <typename T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& o : objects) {
      if (o->destroyed || (!includeInactive && !o->ActiveInHierarchy())) continue;
      for (T* t : o->GetComponents<T>()) out.push_back(t);
    }
    return out;
  }
  template <typename T>
  T* FindObjectOfType(bool includeInactive = false) const {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
  }

  // Scenes: 0 is the loader, 1 the game. Loading replaces every object that does not survive
  // scene changes; a requested load happens at the end of the frame.
  void RegisterScene(int index, std::function<void(World&)> build);
  void LoadScene(int index);
  void LoadSceneNow(int index);
  int CurrentScene() const { return currentScene; }

  // Platform callbacks (network, services): queued, delivered in the frame's callback phase.
  // A callback posted while callbacks are delivered waits for the next frame.
  void Post(std::function<void()> callback);

  // Frame phases, in the order the frame loop runs them.
  void DeliverCallbacks();
  void UpdatePhase();
  void ResumeRoutines();
  void LateUpdatePhase();
  void ResumeEndOfFrameRoutines();
  void EndFrame();  // destroy queue, then a requested scene load

  // Destroys everything at once and forgets scenes' singletons (a fresh start for tests).
  void Reset();
  // Hooks run by Reset (single-instance managers forget their instance).
  static void AddResetHook(std::function<void()> hook);

  // Internal: components and routines.
  void ComponentAttached(Component* component);
  void Awaken(Component* component);
  void QueueAwake(Component* component);
  std::shared_ptr<RoutineState> AddRoutine(std::shared_ptr<RoutineState> state);
  void StopRoutinesOf(const Component* owner);
  void ReclaimRoutine(const std::shared_ptr<RoutineState>& state);
  void RunRoutine(const std::shared_ptr<RoutineState>& state);
  bool Building() const { return buildDepth > 0; }

 private:
  void DestroyNow(SceneObject* object);
  void MarkDestroyed(SceneObject* object);
  void FinishComponent(Component* component);
  void ResumeWhere(const std::function<bool(RoutineState&)>& ready);

  std::vector<std::unique_ptr<SceneObject>> objects;
  std::vector<std::shared_ptr<RoutineState>> routines;
  std::vector<std::function<void()>> callbacks;
  std::vector<std::function<void(World&)>> scenes;
  std::vector<Component*> pendingAwake;
  int currentScene = -1;
  int requestedScene = -1;
  int buildDepth = 0;
  long long nextComponentIndex = 0;
};

// Object templates by name (built in the game's scene code).
class Templates {
 public:
  using Factory = std::function<SceneObject*(World&)>;
  static void Register(const std::string& name, Factory factory);
  static bool Has(const std::string& name);
  // nullptr when no template has that name.
  static SceneObject* Instantiate(const std::string& name, World& world = World::Get());
  static void Clear();
};

}  // namespace kestrin

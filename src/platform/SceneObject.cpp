/*
 * Carries activation changes down a tree of scene objects and turns them into calls on the
 * attached components. SetActive notes the effective state before its flag changes;
 * HierarchyActivationChanged compares that with the state afterwards, refreshes this object's
 * components and then descends to the children. RefreshComponents awakens components through the
 * world but calls OnDisable itself. Routines a component starts are owned by the world, which is
 * told to stop them when the object goes inactive.
 */
#include "platform/SceneObject.h"

#include "platform/Log.h"
#include "platform/World.h"

namespace kestrin {

SceneObject::SceneObject(World& w, std::string name) : Name(std::move(name)), world(w), transform(*this) {}

SceneObject::~SceneObject() = default;

bool SceneObject::ActiveInHierarchy() const {
  for (const Transform* t = &transform; t; t = t->Parent())
    if (!t->Object().active) return false;
  return true;
}

// The root's flag decides for its whole tree; a flag set on a child is not read.
bool SceneObject::SurvivesSceneChange() const {
  const Transform* t = &transform;
  while (t->Parent()) t = t->Parent();
  return t->Object().survives;
}

void SceneObject::SetActive(bool on) {
  if (active == on || destroyed) return;
  bool was = ActiveInHierarchy();
  active = on;
  HierarchyActivationChanged(was);
}

void SceneObject::HierarchyActivationChanged(bool wasActive) {
  bool now = ActiveInHierarchy();
  if (now == wasActive) return;
  RefreshComponents();
  // The walk uses a copy of the child list because component callbacks run during it and may
  // reparent objects. A child whose own flag is off was inactive before and stays so, which ends
  // the descent there.
  for (Transform* child : std::vector<Transform*>(transform.Children()))
    if (child->Object().active) child->Object().HierarchyActivationChanged(wasActive);
}

void SceneObject::RefreshComponents() {
  bool on = ActiveInHierarchy();
  for (size_t i = 0; i < components.size(); ++i) {
    Component* c = components[i].get();
    if (c->destroyed) continue;
    if (on) {
      if (world.Building() && !c->awoken) {
        world.QueueAwake(c);  // awakened when the scene is complete
        continue;
      }
      world.Awaken(c);
    } else if (c->live) {
      // Cleared before OnDisable runs, so a refresh started from inside the callback does not
      // disable the component a second time.
      c->live = false;
      // A deactivated object's routines stop, as in a game engine.
      world.StopRoutinesOf(c);
      try {
        c->OnDisable();
      } catch (const std::exception& e) {
        Log::Exception(e);
      }
    }
  }
}

void SceneObject::Attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object = this;
  components.push_back(std::move(component));
  world.ComponentAttached(c);
}

// ---- Component ------------------------------------------------------------------------------

Transform& Component::GetTransform() const { return object->GetTransform(); }
const std::string& Component::Name() const { return object->Name; }

bool Component::IsActiveAndEnabled() const { return !destroyed && enabled && object->ActiveInHierarchy(); }

void Component::SetEnabled(bool on) {
  if (enabled == on || destroyed) return;
  enabled = on;
  if (!object->ActiveInHierarchy()) return;
  if (on) {
    object->world.Awaken(this);
  } else if (live) {
    live = false;
    try {
      OnDisable();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  auto state = routine.Release();
  if (!state) return {};
  state->owner = this;
  state->ownerAlive = AliveFlag();
  if (destroyed || !object->ActiveInHierarchy()) {
    // Engines refuse to start routines on inactive objects.
    Log::Warning("Routine not started: \"" + object->Name + "\" is inactive.");
    state->stopped = true;
    state->wait = RoutineState::Wait::Done;
    // The coroutine still waits at its initial suspend, so its frame may be destroyed here.
    if (auto h = state->handle) {
      state->handle = {};
      h.destroy();
    }
    state->finished = true;
    return {};
  }
  auto weak = std::weak_ptr<RoutineState>(state);
  object->world.AddRoutine(std::move(state));
  return RoutineHandle(weak);
}

void Component::StopAllRoutines() { object->world.StopRoutinesOf(this); }

}  // namespace kestrin

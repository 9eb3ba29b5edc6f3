/*
 * Runs the life of scene objects, their components and their coroutines. Objects are owned by the
 * objects list; destroying one runs its handlers at once, but its memory stays until EndFrame, so
 * pointers held during a frame do not dangle. Components go through Awake, OnEnable, Start, the
 * update phases, OnDisable and OnDestroy, with flags that keep a step from running twice. Routines
 * sit in a list and are resumed by the phase that matches their wait. The passes work on
 * snapshots, since the code they call may add or remove entries.
 */
#include "platform/World.h"

#include <algorithm>
#include <map>

#include "platform/Log.h"
#include "platform/Time.h"

namespace kestrin {

// ---- Routines -------------------------------------------------------------------------------

Routine::~Routine() {
  // Never handed to StartRoutine: the frame has not run and can go.
  if (state && state->handle && state->wait == RoutineState::Wait::Start && !state->running) {
    auto h = state->handle;
    // Cleared before the destroy, so nothing run by the frame's destructors can find the handle
    // and destroy it again.
    state->handle = {};
    h.destroy();
  }
}

bool RoutineHandle::IsRunning() const {
  auto s = state.lock();
  return s && !s->stopped && !s->finished;
}

void RoutineHandle::Stop() const {
  auto s = state.lock();
  if (!s || s->finished) return;
  s->stopped = true;
  // A routine that stops itself is still executing in its frame, so it is just flagged here and
  // RunRoutine reclaims it after the resume returns.
  if (!s->running) World::Get().ReclaimRoutine(s);
}

auto Seconds(double seconds) -> decltype(detail::MakeWait(std::function<void(RoutineState&)>{})) {
  return detail::MakeWait(std::function<void(RoutineState&)>([seconds](RoutineState& s) {
    s.wait = RoutineState::Wait::Seconds;
    // Counted from when this lambda runs, not from the call to Seconds.
    s.wakeTime = Time::Now() + seconds;
  }));
}

auto Until(std::function<bool()> predicate) -> decltype(detail::MakeWait(std::function<void(RoutineState&)>{})) {
  return detail::MakeWait(std::function<void(RoutineState&)>([p = std::move(predicate)](RoutineState& s) {
    s.wait = RoutineState::Wait::Until;
    s.predicate = p;
  }));
}

auto WaitFor(RoutineHandle other) -> decltype(detail::MakeWait(std::function<void(RoutineState&)>{})) {
  // The handle refers weakly to the other routine, so waiting does not keep it alive; one that has
  // already ended satisfies the wait at the next check.
  return Until([other] { return !other.IsRunning(); });
}

std::shared_ptr<RoutineState> World::AddRoutine(std::shared_ptr<RoutineState> state) {
  // Listed before the first run, because a routine that ends without waiting is reclaimed inside
  // RunRoutine, which must find it here to remove it.
  routines.push_back(state);
  RunRoutine(state);
  return state;
}

void World::RunRoutine(const std::shared_ptr<RoutineState>& state) {
  if (state->finished || state->running) return;
  if (state->stopped || (state->ownerAlive && !*state->ownerAlive)) {
    ReclaimRoutine(state);
    return;
  }
  // Done is a default that the wait the routine suspends on replaces. If it were left from the
  // previous wait, a routine could be resumed for a condition it no longer waits on.
  state->wait = RoutineState::Wait::Done;
  // A routine resumed in frame 10 and waiting for the next frame is ready from 11, so a second
  // pass in frame 10 leaves it alone.
  state->readyFrame = Time::FrameCount() + 1;
  state->running = true;
  state->handle.resume();
  state->running = false;
  if (state->exception) {
    try {
      std::rethrow_exception(state->exception);
    } catch (const std::exception& e) {
      Log::Exception(e);
    } catch (...) {
      Log::Write(LogKind::Exception, "Unknown exception in a routine.");
    }
    state->exception = nullptr;
    ReclaimRoutine(state);
    return;
  }
  if (state->handle.done() || state->stopped) ReclaimRoutine(state);
}

void World::ReclaimRoutine(const std::shared_ptr<RoutineState>& state) {
  // Destroying a frame that is executing is not allowed, so the request is left as a flag for
  // RunRoutine.
  if (state->running) {
    state->stopped = true;  // reclaimed once it suspends
    return;
  }
  if (state->finished) return;
  // Set before the frame is destroyed, so a call that comes back here from its destructors returns
  // at once.
  state->finished = true;
  state->predicate = nullptr;
  if (auto h = state->handle) {
    state->handle = {};
    h.destroy();
  }
  // Callers must pass a pointer held outside routines: a reference to the list's own element would
  // be invalid during this erase.
  std::erase(routines, state);
}

void World::StopRoutinesOf(const Component* owner) {
  auto snapshot = routines;
  for (auto& r : snapshot)
    if (r->owner == owner) {
      r->stopped = true;
      ReclaimRoutine(r);
    }
}

void World::ResumeWhere(const std::function<bool(RoutineState&)>& ready) {
  // Resumed code may start or stop routines, which changes the list. Ones added meanwhile are not
  // in the copy and wait for a later pass.
  auto snapshot = routines;
  for (auto& r : snapshot) {
    if (r->finished || r->running) continue;
    if (r->stopped || (r->ownerAlive && !*r->ownerAlive)) {
      ReclaimRoutine(r);
      continue;
    }
    if (ready(*r)) RunRoutine(r);
  }
}

void World::ResumeRoutines() {
  long long frame = Time::FrameCount();
  double now = Time::Now();
  ResumeWhere([&](RoutineState& s) {
    switch (s.wait) {
      case RoutineState::Wait::NextFrame:
        return s.readyFrame <= frame;
      case RoutineState::Wait::Seconds:
        return now >= s.wakeTime;
      case RoutineState::Wait::Until:
        return s.predicate && s.predicate();
      default:
        return false;
    }
  });
}

void World::ResumeEndOfFrameRoutines() {
  ResumeWhere([](RoutineState& s) { return s.wait == RoutineState::Wait::EndOfFrame; });
}

// ---- Objects --------------------------------------------------------------------------------

namespace {
// Never destroyed: exit-time destructors run in no useful order.
std::vector<std::function<void()>>& ResetHooks() {
  static auto* hooks = new std::vector<std::function<void()>>;
  return *hooks;
}
World* current = nullptr;
}  // namespace

World::World() {
  // The first World made becomes current and stays so until it is destroyed; later ones do not
  // replace it. Get falls back to its own World when there is no current one.
  if (!current) current = this;
}

World::~World() {
  Reset();
  if (current == this) current = nullptr;
}

World& World::Get() {
  // Leaked on purpose, like the engine it stands for: the game resets it before exit, and a
  // destructor at exit would run after the statics its objects use are gone.
  static World* world = new World;
  return current ? *current : *world;
}

SceneObject* World::CreateObject(const std::string& name, Transform* parent) {
  objects.push_back(std::make_unique<SceneObject>(*this, name));
  SceneObject* o = objects.back().get();
  if (parent) o->GetTransform().SetParent(parent, false);
  return o;
}

void World::ComponentAttached(Component* c) {
  // Grows with each attachment and settles ties in LateUpdatePhase.
  c->creationIndex = nextComponentIndex++;
  if (!c->object->ActiveInHierarchy()) return;
  if (buildDepth > 0)
    QueueAwake(c);
  else
    Awaken(c);
}

void World::QueueAwake(Component* c) {
  if (std::find(pendingAwake.begin(), pendingAwake.end(), c) == pendingAwake.end()) pendingAwake.push_back(c);
}

void World::Awaken(Component* c) {
  if (c->destroyed || !c->IsAlive()) return;
  if (!c->awoken) {
    // Set before the call, so an Awake that throws is logged and not tried again.
    c->awoken = true;
    try {
      c->Awake();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
  // Checked afresh because Awake may have destroyed or disabled the component or its object.
  if (!c->destroyed && c->enabled && c->object->ActiveInHierarchy() && !c->live) {
    c->live = true;
    try {
      c->OnEnable();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
}

void World::FinishComponent(Component* c) {
  if (c->destroyed) return;
  // Set first, so a handler that destroys its own component again returns at once. OnDisable is
  // paired with an earlier OnEnable through live, and OnDestroy with Awake through awoken.
  c->destroyed = true;
  StopRoutinesOf(c);
  try {
    if (c->live) {
      c->live = false;
      c->OnDisable();
    }
    if (c->awoken) c->OnDestroy();
  } catch (const std::exception& e) {
    Log::Exception(e);
  }
  c->MarkGone();
}

void World::MarkDestroyed(SceneObject* o) {
  if (o->destroyed) return;
  o->destroyed = true;
  // Children finish before their parent's components. The list is copied because a handler may
  // change the hierarchy.
  for (Transform* child : std::vector<Transform*>(o->GetTransform().Children())) MarkDestroyed(&child->Object());
  for (auto& c : o->components) FinishComponent(c.get());
  o->MarkGone();
}

void World::Destroy(SceneObject* o) {
  if (!o || o->destroyed) return;
  // Handlers run now, while the object stays in objects, hidden from the finders, until EndFrame
  // frees it.
  MarkDestroyed(o);
}

void World::Destroy(Component* c) {
  if (!c) return;
  FinishComponent(c);
}

void World::DestroyNow(SceneObject* o) {
  // Does nothing for an object already marked by Destroy, so handlers are not run twice.
  MarkDestroyed(o);
  // Children first, then detach from the parent, then free.
  for (Transform* child : std::vector<Transform*>(o->GetTransform().Children())) DestroyNow(&child->Object());
  // The child removes itself from its parent's list, which is why the loop over children above
  // needs a copy.
  if (Transform* p = o->GetTransform().Parent()) std::erase(p->children, &o->GetTransform());
  o->GetTransform().parent = nullptr;
  auto it = std::find_if(objects.begin(), objects.end(), [o](auto& u) { return u.get() == o; });
  if (it != objects.end()) objects.erase(it);
}

void World::DestroyImmediate(SceneObject* o) {
  if (o) DestroyNow(o);
}

void World::DontDestroyOnLoad(SceneObject* o) {
  if (!o) return;
  Transform* t = &o->GetTransform();
  while (t->Parent()) t = t->Parent();
  // The mark goes on the root because LoadSceneNow looks for it on roots alone; the whole tree
  // then survives.
  t->Object().survives = true;
}

std::vector<SceneObject*> World::Objects(bool includeInactive) const {
  std::vector<SceneObject*> out;
  for (auto& o : objects)
    if (!o->destroyed && (includeInactive || o->ActiveInHierarchy())) out.push_back(o.get());
  return out;
}

SceneObject* World::Find(const std::string& name) const {
  for (auto& o : objects)
    if (!o->destroyed && o->ActiveInHierarchy() && o->Name == name) return o.get();
  return nullptr;
}

std::vector<SceneObject*> World::FindWithTag(const std::string& tag) const {
  std::vector<SceneObject*> out;
  for (auto& o : objects)
    if (!o->destroyed && o->ActiveInHierarchy() && o->Tag == tag) out.push_back(o.get());
  return out;
}

// ---- Scenes and frame phases ----------------------------------------------------------------

void World::RegisterScene(int index, std::function<void(World&)> build) {
  // Registering index 3 first makes four entries, with 0 to 2 empty; LoadSceneNow rejects those.
  if (index >= static_cast<int>(scenes.size())) scenes.resize(index + 1);
  scenes[index] = std::move(build);
}

// The switch waits for EndFrame, so a scene is not replaced while its components are updating. A
// later request in the same frame replaces this one.
void World::LoadScene(int index) { requestedScene = index; }

void World::LoadSceneNow(int index) {
  if (index < 0 || index >= static_cast<int>(scenes.size()) || !scenes[index])
    throw Error("No scene with index " + std::to_string(index) + ".");
  for (SceneObject* o : Objects(true))
    if (!o->GetTransform().Parent() && !o->survives) Destroy(o);
  currentScene = index;
  // While above zero, ComponentAttached queues components. A depth rather than a flag lets a
  // builder load another scene, with the outermost load waking them all.
  ++buildDepth;
  try {
    scenes[index](*this);
  } catch (...) {
    --buildDepth;
    throw;
  }
  // Awake once the whole scene exists, so finders see every object of it.
  if (--buildDepth == 0) {
    auto pending = std::move(pendingAwake);
    pendingAwake.clear();
    for (Component* c : pending)
      if (!c->destroyed && c->object->ActiveInHierarchy()) Awaken(c);
  }
}

void World::Post(std::function<void()> callback) { callbacks.push_back(std::move(callback)); }

void World::DeliverCallbacks() {
  // Taken out of the list first: a callback posted by another callback waits for the next delivery
  // and cannot disturb this loop.
  auto batch = std::move(callbacks);
  callbacks.clear();
  for (auto& cb : batch) {
    try {
      cb();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
}

namespace {
// Pairs each component with its shared alive flag. Later loops must test the flag before touching
// the pointer, since an earlier call in the same phase may have freed the component.
std::vector<std::pair<Component*, std::shared_ptr<bool>>> LiveComponents(
    const std::vector<std::unique_ptr<SceneObject>>& objects) {
  std::vector<std::pair<Component*, std::shared_ptr<bool>>> out;
  for (auto& o : objects) {
    if (o->IsDestroyed() || !o->ActiveInHierarchy()) continue;
    for (auto& c : o->Components())
      if (c->IsActiveAndEnabled()) out.emplace_back(c.get(), c->AliveFlag());
  }
  return out;
}
}  // namespace

void World::UpdatePhase() {
  auto live = LiveComponents(objects);
  // Start runs for every new component before the first Update of the frame.
  for (auto& [c, alive] : live) {
    if (!*alive || !c->IsActiveAndEnabled() || c->started) continue;
    c->started = true;
    try {
      c->Start();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
  for (auto& [c, alive] : live) {
    // A component skipped by the first loop may have been enabled since then; without started it
    // waits for the next frame, so Update does not precede Start.
    if (!*alive || !c->IsActiveAndEnabled() || !c->started) continue;
    try {
      c->Update();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
}

void World::LateUpdatePhase() {
  auto live = LiveComponents(objects);
  // Lower orders go first, then older components: orders 0, -5, 0 at creation indexes 1, 2, 3 run
  // as 2, 1, 3.
  std::stable_sort(live.begin(), live.end(), [](auto& a, auto& b) {
    int oa = a.first->LateUpdateOrder(), ob = b.first->LateUpdateOrder();
    return oa != ob ? oa < ob : a.first->creationIndex < b.first->creationIndex;
  });
  for (auto& [c, alive] : live) {
    if (!*alive || !c->IsActiveAndEnabled() || !c->started) continue;
    try {
      c->LateUpdate();
    } catch (const std::exception& e) {
      Log::Exception(e);
    }
  }
}

void World::EndFrame() {
  for (size_t i = 0; i < objects.size();) {
    if (objects[i]->destroyed) {
      DestroyNow(objects[i].get());
      // DestroyNow also frees the children, which may sit anywhere in the vector, so the scan
      // starts again.
      i = 0;  // the vector changed under us
    } else {
      ++i;
    }
  }
  // Frees components destroyed on their own, whose objects live on.
  for (auto& o : objects) std::erase_if(o->components, [](auto& c) { return c->destroyed; });
  if (requestedScene >= 0) {
    int index = requestedScene;
    // Cleared before the load, so a scene requested while this one is being built is kept for the
    // next EndFrame.
    requestedScene = -1;
    LoadSceneNow(index);
  }
}

void World::Reset() {
  while (!objects.empty()) DestroyNow(objects.front().get());
  for (auto& r : std::vector<std::shared_ptr<RoutineState>>(routines)) {
    r->stopped = true;
    // Makes ReclaimRoutine destroy the frame instead of just flagging it, so Reset must not be
    // called from inside a routine.
    r->running = false;
    ReclaimRoutine(r);
  }
  routines.clear();
  callbacks.clear();
  pendingAwake.clear();
  currentScene = -1;
  requestedScene = -1;
  // Hooks are shared by all Worlds and stay registered, so they run at each Reset, including the
  // one in the destructor.
  for (auto& hook : ResetHooks()) hook();
}

void World::AddResetHook(std::function<void()> hook) { ResetHooks().push_back(std::move(hook)); }

// ---- Templates ------------------------------------------------------------------------------

namespace {
std::map<std::string, Templates::Factory>& TemplateTable() {
  static auto* table = new std::map<std::string, Templates::Factory>;
  return *table;
}
}  // namespace

// Registering a name again replaces its factory.
void Templates::Register(const std::string& name, Factory factory) { TemplateTable()[name] = std::move(factory); }
bool Templates::Has(const std::string& name) { return TemplateTable().count(name) > 0; }
SceneObject* Templates::Instantiate(const std::string& name, World& world) {
  auto it = TemplateTable().find(name);
  return it == TemplateTable().end() ? nullptr : it->second(world);
}
void Templates::Clear() { TemplateTable().clear(); }

}  // namespace kestrin

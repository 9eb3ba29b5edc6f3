/*
 * Checks how objects and components in the world live, from creation through frames and scene
 * loads to destruction. Test components write their hook calls to a shared journal, and a test
 * compares it with the expected order after acting on the world or stepping the frame loop. Some
 * effects come at once, such as the hooks run by adding or destroying, while others wait for a
 * step, such as Start, a requested scene load and the freeing of memory. The fixture resets the
 * world and empties the journal before each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/FrameLoop.h"
#include "platform/Log.h"
#include "platform/World.h"

using namespace kestrin;

namespace {
// Global so that components can write to it without knowing the test. Tests clear it midway to
// leave setup calls out of the comparison.
std::vector<std::string> journal;

// Writes "id.Hook" for each hook it overrides, so one list shows both the order of hooks on a
// component and the order between components.
class Recorder : public Component {
 public:
  std::string id;
  explicit Recorder(std::string i = "r") : id(std::move(i)) {}
  void Awake() override { journal.push_back(id + ".Awake"); }
  void OnEnable() override { journal.push_back(id + ".OnEnable"); }
  void Start() override { journal.push_back(id + ".Start"); }
  void Update() override { journal.push_back(id + ".Update"); }
  void LateUpdate() override { journal.push_back(id + ".LateUpdate"); }
  void OnDisable() override { journal.push_back(id + ".OnDisable"); }
  void OnDestroy() override { journal.push_back(id + ".OnDestroy"); }
};

// Writes its bare id in LateUpdate. A lower order value runs earlier.
class Ordered : public Component {
 public:
  Ordered(std::string i, int o) : id(std::move(i)), order(o) {}
  std::string id;
  int order;
  void LateUpdate() override { journal.push_back(id); }
  int LateUpdateOrder() const override { return order; }
};

class SceneGraph : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    // Cleared after the reset, so that hook entries caused by throwing away old objects cannot
    // reach the new test.
    journal.clear();
  }
  void TearDown() override { World::Get().Reset(); }
  World& world = World::Get();
  FrameLoop loop{World::Get()};
};
}  // namespace

// Awake and OnEnable run inside AddComponent, while Start waits for the first frame and comes just
// before the first Update. Destroy runs OnDisable and OnDestroy before it returns, with no step
// needed.
TEST_F(SceneGraph, LifecycleHooksRunInEngineOrder) {
  SceneObject* o = world.CreateObject("o");
  o->AddComponent<Recorder>("a");
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
  loop.Step(0.1);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.Awake", "a.OnEnable", "a.Start", "a.Update", "a.LateUpdate"}));
  journal.clear();
  world.Destroy(o);
  EXPECT_EQ(journal, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy"}));
}

// ActiveSelf is the object's own switch; ActiveInHierarchy also needs the parents to be on. Hooks
// follow the second, so switching the panel off disables the button's component while the button's
// own switch stays on.
TEST_F(SceneGraph, ActivationInHierarchyDrivesEnableAndDisable) {
  SceneObject* panel = world.CreateObject("panel");
  SceneObject* button = world.CreateObject("button", &panel->GetTransform());
  auto* r = button->AddComponent<Recorder>("b");
  journal.clear();
  panel->SetActive(false);
  EXPECT_FALSE(button->ActiveInHierarchy());
  EXPECT_TRUE(button->ActiveSelf());
  EXPECT_FALSE(r->IsActiveAndEnabled());
  EXPECT_EQ(journal, std::vector<std::string>{"b.OnDisable"});
  panel->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"b.OnDisable", "b.OnEnable"}));
  // A child switched off itself stays off when the parent comes back.
  button->SetActive(false);
  panel->SetActive(false);
  panel->SetActive(true);
  EXPECT_FALSE(button->ActiveInHierarchy());
  // Components on an inactive object are not awoken until it becomes active.
  SceneObject* hidden = world.CreateObject("hidden");
  hidden->SetActive(false);
  journal.clear();
  hidden->AddComponent<Recorder>("h");
  EXPECT_TRUE(journal.empty());
  hidden->SetActive(true);
  EXPECT_EQ(journal, (std::vector<std::string>{"h.Awake", "h.OnEnable"}));
}

// With a yaw of 90 the parent looks along +x and its right is -z. The child lies at (0, 0, 5) from
// it, which is 5 units against its right, hence local x = -5. SetParent changes the local values
// so that the world pose stays the same.
TEST_F(SceneGraph, ParentingKeepsWorldPoseAndComposesTransforms) {
  SceneObject* parent = world.CreateObject("parent");
  parent->GetTransform().SetPosition(vec3(10, 0, 0));
  parent->GetTransform().SetRotation(Euler(0, 90, 0));
  SceneObject* child = world.CreateObject("child");
  child->GetTransform().SetPosition(vec3(10, 0, 5));
  child->GetTransform().SetParent(&parent->GetTransform());
  vec3 world_p = child->GetTransform().Position();
  EXPECT_NEAR(world_p.z, 5, 1e-4f);
  vec3 local = child->GetTransform().LocalPosition();  // 5 ahead in world = 5 to the parent's left
  EXPECT_NEAR(local.x, -5, 1e-4f);
  EXPECT_NEAR(local.z, 0, 1e-4f);
  // Its world rotation stayed put, so locally it faces the parent's left.
  EXPECT_NEAR(child->GetTransform().Forward().z, 1, 1e-5f);
  EXPECT_NEAR((child->GetTransform().LocalRotation() * Vec3::Forward).x, -1, 1e-5f);
  vec3 back = parent->GetTransform().InverseTransformDirection(Vec3::Right);
  EXPECT_NEAR(back.z, 1, 1e-5f);  // world right is where the yawed parent faces
  EXPECT_NEAR(parent->GetTransform().TransformDirection(Vec3::Forward).x, 1, 1e-5f);
  // Rotate in the own frame post-multiplies.
  child->GetTransform().SetRotation(Euler(0, 0, 90));
  child->GetTransform().Rotate(vec3(0, 90, 0));
  vec3 f = child->GetTransform().Forward();  // own yaw after a roll turns forward towards own right = up
  EXPECT_NEAR(f.y, 1, 1e-4f);
  EXPECT_EQ(parent->GetTransform().Find("child"), &child->GetTransform());
}

// Destroying an object takes its components and children with it, and their handles read empty at
// once. Raw pointers stay readable just until the frame ends.
TEST_F(SceneGraph, HandlesReadGoneAtOnceWhileMemoryLastsToTheEndOfTheFrame) {
  SceneObject* disc = world.CreateObject("disc");
  auto* r = disc->AddComponent<Recorder>("d");
  Handle<SceneObject> h(disc);
  Handle<Recorder> hc(r);
  SceneObject* child = world.CreateObject("child", &disc->GetTransform());
  Handle<SceneObject> hchild(child);
  EXPECT_TRUE(h && hc && hchild);
  world.Destroy(disc);
  EXPECT_FALSE(h);
  EXPECT_FALSE(hc);
  EXPECT_FALSE(hchild);
  EXPECT_EQ(h.Get(), nullptr);
  EXPECT_EQ(world.Find("disc"), nullptr);
  EXPECT_TRUE(disc->IsDestroyed());  // memory still there until the frame ends
  // Frees the destroyed objects, so disc, r and child must not be followed from here on.
  loop.Step(0.016);
  EXPECT_TRUE(world.Objects().empty());
  SceneObject* now = world.CreateObject("now");
  Handle<SceneObject> hn(now);
  // Removes the object from the world at once, without waiting for a step.
  world.DestroyImmediate(now);
  EXPECT_FALSE(hn);
  EXPECT_TRUE(world.Objects().empty());
}

// Searches skip inactive objects unless FindObjectsOfType is given true, and the lookup by name
// skips them too, so b is not found. GetComponentInChildren starts with the object itself: a has
// no children and still gives its own component.
TEST_F(SceneGraph, FindByTypeNameAndTag) {
  SceneObject* a = world.CreateObject("a");
  a->Tag = "Tree";
  a->AddComponent<Recorder>("1");
  SceneObject* b = world.CreateObject("b");
  b->AddComponent<Recorder>("2");
  b->SetActive(false);
  EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 2u);
  EXPECT_EQ(world.FindObjectOfType<Recorder>()->id, "1");
  EXPECT_EQ(world.FindWithTag("Tree").size(), 1u);
  EXPECT_EQ(world.Find("b"), nullptr);
  EXPECT_EQ(a->GetComponentInChildren<Recorder>()->id, "1");
}

// The pivot runs first with -100 although it was created second. The two cameras tie at 0 and keep
// their creation order.
TEST_F(SceneGraph, LateUpdateOrderIsStable) {
  world.CreateObject("cam")->AddComponent<Ordered>("camera", 0);
  world.CreateObject("pivot")->AddComponent<Ordered>("pivot", -100);
  world.CreateObject("cam2")->AddComponent<Ordered>("camera2", 0);
  loop.Step(0.016);
  EXPECT_EQ(journal, (std::vector<std::string>{"pivot", "camera", "camera2"}));
}

TEST_F(SceneGraph, ScenesReplaceObjectsButKeepSurvivors) {
  world.RegisterScene(0, [](World& w) { w.CreateObject("loader")->AddComponent<Recorder>("loader"); });
  world.RegisterScene(1, [](World& w) {
    // Both exist before either is awoken, as when an engine loads a scene.
    w.CreateObject("one")->AddComponent<Recorder>("one");
    w.CreateObject("two")->AddComponent<Recorder>("two");
  });
  world.LoadSceneNow(0);
  SceneObject* keeper = world.CreateObject("keeper");
  SceneObject* keeperChild = world.CreateObject("keeperChild", &keeper->GetTransform());
  // Survival is decided for whole hierarchies, so marking the child also saves its parent.
  world.DontDestroyOnLoad(keeperChild);  // marks the root
  journal.clear();
  world.LoadScene(1);
  EXPECT_NE(world.Find("loader"), nullptr);  // a requested load happens at the end of the frame
  loop.Step(0.016);
  EXPECT_EQ(world.Find("loader"), nullptr);
  EXPECT_NE(world.Find("keeper"), nullptr);
  EXPECT_NE(world.Find("keeperChild"), nullptr);
  EXPECT_EQ(world.CurrentScene(), 1);
  std::vector<std::string> awakes;
  // The journal also holds other hooks from the scene change, so just the Awake entries are kept.
  // Each new component must awake once, in creation order.
  for (auto& j : journal)
    if (j.ends_with(".Awake")) awakes.push_back(j);
  EXPECT_EQ(awakes, (std::vector<std::string>{"one.Awake", "two.Awake"}));
}

TEST_F(SceneGraph, TemplatesByName) {
  // A template is a function that builds the object in the given world and returns it. Asking for
  // an unknown name returns null and does not throw, so callers must check the result.
  Templates::Register("Marker", [](World& w) {
    SceneObject* o = w.CreateObject("Marker(copy)");
    o->Tag = "Marker";
    return o;
  });
  EXPECT_TRUE(Templates::Has("Marker"));
  SceneObject* m = Templates::Instantiate("Marker", world);
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Tag, "Marker");
  EXPECT_EQ(Templates::Instantiate("Missing", world), nullptr);
}

TEST_F(SceneGraph, ExceptionsInHooksReachTheLogAndTheFrameGoesOn) {
  struct Thrower : Component {
    void Update() override { throw Error("boom"); }
  };
  std::vector<std::pair<std::string, std::string>> seen;
  EventToken t = Log::Subscribe([&](const std::string& text, const std::string& stack, LogKind kind) {
    if (kind == LogKind::Exception) seen.emplace_back(text, stack);
  });
  world.CreateObject("t")->AddComponent<Thrower>();
  // Created after the throwing component, so its Update would be lost if the exception ended the
  // whole pass.
  world.CreateObject("r")->AddComponent<Recorder>("after");
  loop.Step(0.016);
  // Done before the assertions, since a failing ASSERT leaves the test early and would keep a
  // subscriber whose captured list no longer exists.
  Log::Unsubscribe(t);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].first, "boom");
  EXPECT_NE(seen[0].second.find("at "), std::string::npos);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "after.Update"), journal.end());
}

// While a scene function runs, hooks are held back, and the state at its end decides. "late" ends
// switched on and wakes once; "off" ends switched off, so it gets neither Awake nor a pair of
// enable and disable calls.
TEST_F(SceneGraph, ObjectsSwitchedOnOrOffWhileTheSceneIsBuiltWakeAsTheyEndUp) {
  world.RegisterScene(1, [](World& w) {
    SceneObject* late = w.CreateObject("late");
    late->SetActive(false);
    late->AddComponent<Recorder>("late");
    late->SetActive(true);  // on again before the scene is complete
    SceneObject* off = w.CreateObject("off");
    off->AddComponent<Recorder>("off");
    off->SetActive(false);  // ends the build switched off
  });
  world.LoadSceneNow(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"late.Awake", "late.OnEnable"}));
}

/*
 * Checks how a Singleton finds, creates, keeps and gives up its one manager. Instance() takes a
 * registered or existing component, or else builds one from a template or as a bare object; copies
 * that lose are destroyed. The small manager types differ in persistence and template, which
 * selects the path under test. Their state is static and outlives a test, so World::Reset runs
 * before and after each one and also has to clear the destroyed mark, or later tests could not
 * create a PlainManager again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Singleton.h"
#include "platform/FrameLoop.h"

using namespace kestrin;

namespace {
class PlainManager : public Singleton<PlainManager> {};
class LazyManager : public Singleton<LazyManager> {
 public:
  // Set in the constructor, so the choice is in place before the component wakes.
  LazyManager() { Persistent = false; }
};
class TemplatedManager : public Singleton<TemplatedManager> {
 public:
  // Having this member makes first use build the manager from the template registered under that
  // name.
  static constexpr const char* TemplateName = "TemplatedManagerObject";
  int fromTemplate = 0;
};
class MissingTemplateManager : public Singleton<MissingTemplateManager> {
 public:
  static constexpr const char* TemplateName = "NoSuchTemplate";
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::Get().Reset();
    // The callback captures the fixture, so TearDown has to unsubscribe it before the fixture goes
    // away.
    token = Log::Subscribe([this](const std::string& text, const std::string&, LogKind kind) {
      if (kind == LogKind::Warning) warnings.push_back(text);
    });
  }
  void TearDown() override {
    Log::Unsubscribe(token);
    World::Get().Reset();
  }
  World& world = World::Get();
  FrameLoop loop{World::Get()};
  std::vector<std::string> warnings;
  EventToken token = 0;
};
}  // namespace

TEST_F(SingletonTest, WithoutObjectOrTemplateFirstUseCreatesAnObjectNamedAfterTheType) {
  PlainManager* m = PlainManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Object().Name, "PlainManager");
  EXPECT_TRUE(PlainManager::Instantiated());
  EXPECT_EQ(PlainManager::Instance(), m);
  EXPECT_TRUE(m->Object().SurvivesSceneChange());
}

TEST_F(SingletonTest, PersistentDuplicateInTheSceneIsDestroyed) {
  world.RegisterScene(1, [](World& w) {
    w.CreateObject("first")->AddComponent<PlainManager>();
    w.CreateObject("second")->AddComponent<PlainManager>();
  });
  // Both copies wake during the load. The first registers itself and the second finds it there, so
  // "second" is already gone before any frame has run.
  world.LoadSceneNow(1);
  ASSERT_NE(PlainManager::Instance(), nullptr);
  EXPECT_EQ(PlainManager::Instance()->Object().Name, "first");
  EXPECT_EQ(world.Find("second"), nullptr);
  loop.Step(0.016);
  // The duplicate's removal must not mark the real manager destroyed.
  EXPECT_FALSE(PlainManager::Destroyed());
  EXPECT_TRUE(PlainManager::Instantiated());
  ASSERT_NE(PlainManager::Instance(), nullptr);
  EXPECT_EQ(PlainManager::Instance()->Object().Name, "first");
}

TEST_F(SingletonTest, NonPersistentDuplicatesAreFoundOnFirstUseWithOneWarning) {
  world.CreateObject("a")->AddComponent<LazyManager>();
  world.CreateObject("b")->AddComponent<LazyManager>();
  world.CreateObject("c")->AddComponent<LazyManager>();
  // Three copies are awake and still none is registered: a manager that isn't persistent waits for
  // the first Instance() call, which then searches the World.
  EXPECT_FALSE(LazyManager::Instantiated());
  LazyManager* m = LazyManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->Object().Name, "a");
  // Two extra copies, b and c, are destroyed, but one warning covers both.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0],
            "There is more than one instance of Singleton of type \"LazyManager\". Keeping the first one. "
            "Destroying the others.");
  EXPECT_EQ(world.FindObjectsOfType<LazyManager>().size(), 1u);
  EXPECT_FALSE(m->Object().SurvivesSceneChange());
}

TEST_F(SingletonTest, InactiveRegisteredObjectIsActivated) {
  SceneObject* o = world.CreateObject("sleeping");
  // Switched off before the component is added, so the manager has not woken when Instance() looks
  // for it.
  o->SetActive(false);
  o->AddComponent<LazyManager>();
  ASSERT_NE(LazyManager::Instance(), nullptr);
  EXPECT_TRUE(o->ActiveSelf());
}

TEST_F(SingletonTest, TemplateNamesAndMissingTemplates) {
  Templates::Register("TemplatedManagerObject", [](World& w) {
    SceneObject* o = w.CreateObject("copy");
    o->AddComponent<TemplatedManager>()->fromTemplate = 42;
    return o;
  });
  TemplatedManager* t = TemplatedManager::Instance();
  ASSERT_NE(t, nullptr);
  // The value 42 is set only in the builder, so it proves that the manager came from the template
  // and not from a bare object. The object also loses its name "copy" for that of the template.
  EXPECT_EQ(t->fromTemplate, 42);
  EXPECT_EQ(t->Object().Name, "TemplatedManagerObject");
  EXPECT_EQ(world.FindObjectsOfType<TemplatedManager>().size(), 1u);

  // Caught by hand because the text matters: it has to name both the template and the manager
  // type.
  try {
    MissingTemplateManager::Instance();
    FAIL() << "expected an error";
  } catch (const Error& e) {
    std::string what = e.what();
    EXPECT_NE(what.find("NoSuchTemplate"), std::string::npos);
    EXPECT_NE(what.find("MissingTemplateManager"), std::string::npos);
  }
  // A failed creation leaves no half-made manager registered.
  EXPECT_FALSE(MissingTemplateManager::Instantiated());
  // TearDown resets only the World and the log subscription, so the test removes its own template.
  Templates::Clear();
}

TEST_F(SingletonTest, AfterTheManagerIsDestroyedInstanceCreatesNone) {
  PlainManager* m = PlainManager::Instance();
  world.Destroy(&m->Object());
  // The mark is set by the Destroy call itself, before a frame runs. From then on Instance() gives
  // null, both before and after the step, so late callers can't bring the manager back.
  EXPECT_TRUE(PlainManager::Destroyed());
  EXPECT_FALSE(PlainManager::Instantiated());
  EXPECT_EQ(PlainManager::Instance(), nullptr);
  loop.Step(0.016);
  EXPECT_EQ(PlainManager::Instance(), nullptr);
  EXPECT_TRUE(world.FindObjectsOfType<PlainManager>(true).empty());
}

TEST_F(SingletonTest, ADuplicateWakingAfterTheManagerExistsGoesAndLeavesItRegistered) {
  PlainManager* m = PlainManager::Instance();
  ASSERT_NE(m, nullptr);
  // Touched before its scene: the scene's own copy wakes to find the manager already there.
  world.RegisterScene(1, [](World& w) { w.CreateObject("scene copy")->AddComponent<PlainManager>(); });
  world.LoadSceneNow(1);
  loop.Step(0.016);
  EXPECT_EQ(world.Find("scene copy"), nullptr);
  EXPECT_FALSE(PlainManager::Destroyed());
  EXPECT_TRUE(PlainManager::Instantiated());
  // The same pointer as before the load: the persistent manager outlived the scene change, and the
  // newcomer gave way.
  EXPECT_EQ(PlainManager::Instance(), m);
  EXPECT_EQ(world.FindObjectsOfType<PlainManager>(true).size(), 1u);

  // A copy added by hand later goes the same way.
  world.CreateObject("late copy")->AddComponent<PlainManager>();
  loop.Step(0.016);
  EXPECT_FALSE(PlainManager::Destroyed());
  EXPECT_EQ(PlainManager::Instance(), m);
  EXPECT_EQ(world.FindObjectsOfType<PlainManager>(true).size(), 1u);
}

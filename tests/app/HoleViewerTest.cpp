// A hole played in the session, headless: the hole is built and dressed, a throw flies from
// the hand and the camera follows the disc.
#include <gtest/gtest.h>

#include <functional>

#include <unistd.h>
#include <filesystem>
#include "flight/Disc.h"
#include "flight/FlightSounds.h"
#include "flight/Flyer.h"
#include "holegen/Basket.h"
#include "holegen/Tee.h"
#include "holeplay/HoleManager.h"
#include "input/TripleClickMeter.h"
#include "platform/Audio.h"
#include "platform/Files.h"
#include "platform/FrameLoop.h"
#include "platform/Settings.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/UiSlider.h"
#include "scene/HoleSessionScene.h"
#include "scene/Visuals.h"
#include "scene/VisualsDresser.h"

using namespace kestrin;

namespace {
// Plays a real session without a window. SetUp loads the hole into the process-wide World and
// steps frames until a throw can be made, so each test begins in the PreThrow state with session
// set. Time moves only when a test calls Frames.
class HoleViewerScene : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("kestrin-played-hole-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    Files::SetDataFolder(dir);
    // The World outlives a single test, so anything an earlier one left in it is cleared before
    // the scenes are registered.
    World::Get().Reset();
    PlayHoleOptions options;
    options.Request = HoleRequest::Generated(53235600, 0);
    RegisterPlayHoleScenes(World::Get(), options);
    World::Get().LoadSceneNow(0);
    loop = std::make_unique<FrameLoop>(World::Get());
    // The limit of 200 frames, about 3.3 seconds of game time, turns a session that never gets
    // ready into a failed assertion instead of an endless loop.
    for (int i = 0; i < 200 && !Playing(); ++i) Frames(1);
    ASSERT_TRUE(Playing());
    Frames(1);  // the throw setup is drawn once before anyone presses
    session = HoleManager::Instance();
  }
  // The loop was built over the World, so it is destroyed before the World is reset.
  void TearDown() override {
    loop.reset();
    World::Get().Reset();
    std::filesystem::remove_all(dir);
  }
  // Instantiated() is tested first, so Instance() is not asked for during the early frames when no
  // manager exists yet.
  static bool Playing() {
    return HoleManager::Instantiated() && HoleManager::Instance()->WatchingFlights() &&
           HoleManager::Instance()->CurrentHoleSceneState == HoleSceneState::PreThrow;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop->Step(1.0 / 60.0);
  }
  std::filesystem::path dir;
  std::unique_ptr<FrameLoop> loop;
  HoleManager* session = nullptr;
};
}  // namespace

TEST_F(HoleViewerScene, EveryTeeAndBasketIsDressedOnceAndTheCameraSeesTheHole) {
  auto tees = World::Get().FindObjectsOfType<Tee>();
  auto baskets = World::Get().FindObjectsOfType<Basket>();
  ASSERT_FALSE(tees.empty());
  ASSERT_FALSE(baskets.empty());
  for (Tee* t : tees) EXPECT_NE(t->Object().GetComponentInChildren<MeshRenderer>(), nullptr);
  for (Basket* b : baskets) EXPECT_NE(b->Object().GetComponentInChildren<MeshRenderer>(), nullptr);
  // The session has already dressed everything while loading, so a second pass must find nothing
  // left to do and return 0.
  EXPECT_EQ(VisualsDresser::DressAll(World::Get()), 0) << "dressing twice would stack models";

  // The preview frames the tee towards the basket.
  session->QuitHole();
  // 400 frames are about 6.7 seconds, which gives the camera time to reach the preview after the
  // hole is quit.
  Frames(400);
  Camera* cam = Camera::Main();
  ASSERT_NE(cam, nullptr);
  vec3 tee = tees.front()->GetTransform().Position();
  vec3 basket = baskets.front()->GetTransform().Position();
  for (vec3 p : {tee, basket}) {
    // Viewport x and y run from 0 to 1 across the picture and z is the depth in front of the
    // camera, so these bounds mean the point is on screen in a 16:9 view.
    vec3 v = cam->WorldToViewportPoint(p, 16.0f / 9.0f);
    EXPECT_GT(v.z, 0) << "in front of the camera";
    EXPECT_GT(v.x, 0.0f);
    EXPECT_LT(v.x, 1.0f);
    EXPECT_GT(v.y, 0.0f);
    EXPECT_LT(v.y, 1.0f);
  }
}

TEST_F(HoleViewerScene, AThrowLeavesTheHandFliesAwayAndTheCameraFollows) {
  auto* meter = session->TripleClickMeter.Get();
  // The first press arms the meter and the second starts the marker. The loop below then steps
  // until the slider reaches 0.85, and the third press sets the power there.
  ASSERT_TRUE(meter->PressThrowButton());
  ASSERT_TRUE(meter->PressThrowButton());
  for (int i = 0; i < 200 && meter->Slider->Value() < 0.85f; ++i) Frames(1);
  ASSERT_TRUE(meter->PressThrowButton());  // power at 85 %
  // Nobody presses for accuracy: the frames simply run until that phase ends by itself and the
  // disc is released.
  for (int i = 0; i < 300 && session->CurrentHoleSceneState != HoleSceneState::Flight; ++i) Frames(1);
  SceneObject* disc = session->Disc.Get();
  ASSERT_NE(disc, nullptr);
  // Taken on the first frame seen in Flight, so the distance below is measured from close to the
  // release point.
  vec3 start = disc->GetTransform().Position();
  ASSERT_NE(disc->GetComponent<Flyer>(), nullptr);
  EXPECT_TRUE(disc->GetComponent<Flyer>()->Flying);
  Frames(90);
  vec3 now = disc->GetTransform().Position();
  EXPECT_GT(Distance(now, start), 20.0f) << "a drive thrown at 85 % covers ground in 1.5 s";
  EXPECT_LT(Distance(Camera::Main()->GetTransform().Position(), now), 15.0f);
  auto* filter = disc->GetComponentInChildren<MeshFilter>();
  ASSERT_NE(filter, nullptr) << "the thrown disc is drawn";
  const int mold = disc->GetComponent<Disc>()->DiscData->MoldTypeId;
  // Equal vertex counts stand for equal shape here, which avoids comparing the meshes point by
  // point.
  EXPECT_EQ(filter->SharedMesh->Vertices.size(), Visuals::DiscMesh(mold)->Vertices.size()) << "with its mold's shape";

  // Allows up to 50 seconds of flight. The flight may end in a state other than ThrowResults, and
  // the step to the next throw is checked only when the results are showing.
  for (int i = 0; i < 3000 && session->CurrentHoleSceneState == HoleSceneState::Flight; ++i) Frames(1);
  if (session->CurrentHoleSceneState == HoleSceneState::ThrowResults) {
    session->NextThrow();
    Frames(1);
    EXPECT_EQ(session->Disc.Get(), nullptr);
  }
}

TEST(Visuals, ShapesFaceOutwardsInTheGamesWinding) {
  // Clockwise seen from outside: every face normal points away from the solid's centre.
  struct Case {
    const char* name;
    std::function<void(MeshBuilder&)> add;
    // A point inside the solid. The frustum stands on y = 2 and is 2 high, so its centre is at y =
    // 3.
    vec3 centre;
  } cases[] = {
      {"box", [](MeshBuilder& b) { b.Box(vec3(1, 2, 3), vec3(2, 1, 4)); }, vec3(1, 2, 3)},
      {"frustum", [](MeshBuilder& b) { b.Cylinder(vec3(1, 2, 3), 1, 0.5f, 2, 7); }, vec3(1, 3, 3)},
      {"ball", [](MeshBuilder& b) { b.Ball(vec3(1, 2, 3), vec3(1, 2, 1)); }, vec3(1, 2, 3)},
      {"lathe",
       [](MeshBuilder& b) {
         // The profile starts and ends with 0, on the axis, so the turned shape is closed at both
         // ends.
         b.Lathe({{0, 1}, {1, 0.5f}, {1, -0.5f}, {0, -1}}, 9);
       },
       vec3(0)},
  };
  for (const Case& c : cases) {
    MeshBuilder b;
    c.add(b);
    auto mesh = b.Build();
    const auto& tris = mesh->Triangles();
    // Without this an empty mesh would pass, as the loop below would check nothing.
    ASSERT_GT(tris.size(), 0u) << c.name;
    for (size_t t = 0; t < tris.size(); t += 3) {
      vec3 mid = (mesh->Vertices[tris[t]] + mesh->Vertices[tris[t + 1]] + mesh->Vertices[tris[t + 2]]) / 3.0f;
      // In a convex solid the line from an inner point to a face's middle leaves through that
      // face, so an outward normal gives a positive dot product. All the shapes above are convex,
      // which this test depends on.
      EXPECT_GT(glm::dot(mesh->Normals[tris[t]], mid - c.centre), 0) << c.name << " triangle " << t / 3;
    }
  }
}

TEST(Visuals, DiscMoldsDifferAndKeepTheDiscSize) {
  float previousRim = 0;
  for (int mold = 0; mold < 4; ++mold) {
    auto m = Visuals::DiscMesh(mold);
    m->RecalculateBounds();
    EXPECT_NEAR(m->BoundsMax().x, 0.105f, 0.005f) << mold;
    float height = m->BoundsMax().y - m->BoundsMin().y;
    // Mold 0 has no predecessor; it only supplies the first height to compare with.
    if (mold > 0) {
      EXPECT_LT(height, previousRim) << "each faster mold is flatter than the one before";
    }
    previousRim = height;
  }
  EXPECT_EQ(Visuals::DiscMesh(-3)->Vertices.size(), Visuals::DiscMesh(0)->Vertices.size()) << "out of range clamps";
}

TEST_F(HoleViewerScene, EveryHitTheFlightReportsIsHeardOnce) {
  ASSERT_NE(Audio::Recorder(), nullptr) << "headless runs record what they would play";
  size_t before = Audio::Recorder()->History().size();
  struct Case {
    FlightSound sound;
    const char* clip;
  } cases[] = {{FlightSound::Chains, "Chains"},
               {FlightSound::BasketHit, "BasketHit"},
               {FlightSound::Leaves, "Leaves"},
               {FlightSound::Thud, "Thud"}};
  for (auto c : cases) {
    // Sounds are played directly instead of through a throw, so each clip is checked without
    // having to steer a disc into chains or leaves.
    FlightSounds::Play(c.sound);
    ASSERT_EQ(Audio::Recorder()->History().size(), before + 1) << c.clip << ": one play per hit";
    // A substring match, so the recorded clip name may carry more than the short name listed here.
    EXPECT_NE(Audio::Recorder()->History().back().clip.find(c.clip), std::string::npos) << c.clip;
    before = Audio::Recorder()->History().size();
  }
}

// The OpenGL renderer in a real window (Xvfb in CI): objects to the game's right and above
// show to the right and above on screen, their clockwise faces survive culling, and the sky
// fills what nothing covers.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>

#include "platform/FrameLoop.h"
#include "platform/Terrain.h"
#include "platform/WindowBackend.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "scene/Visuals.h"

using namespace kestrin;
namespace fs = std::filesystem;

namespace {
struct Pixel {
  int r, g, b;
};

class RenderWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display: run through scripts/test (xvfb-run)";
    World::Get().Reset();
    std::string error;
    backend = CreateWindowBackend(WindowOptions{640, 360, "render test"}, error);
    ASSERT_NE(backend, nullptr) << error;
  }
  void TearDown() override {
    World::Get().Reset();
    backend.reset();
  }

  // A one-sided square facing the camera (clockwise as the camera sees it), or a box.
  void Box(vec3 at, Color color, bool oneSided = false) {
    MeshBuilder b;
    if (oneSided)
      b.Quad(vec3(-0.75f, -0.75f, 0), vec3(-0.75f, 0.75f, 0), vec3(0.75f, 0.75f, 0), vec3(0.75f, -0.75f, 0));
    else
      b.Box(vec3(0), vec3(1.5f));
    auto model = std::make_shared<Model>();
    model->MeshData = b.Build();
    auto m = std::make_shared<Material>("box", color);
    m->Shade = Shading::Unlit;
    model->Materials = {m};
    SceneObject* o = World::Get().CreateObject("Box");
    o->GetTransform().SetPosition(at);
    Visuals::AttachModel(o, model);
  }

  // Renders a frame and reads it back.
  std::vector<unsigned char> Shoot(int& w, int& h) {
    FrameLoop loop(World::Get(), backend.get());
    loop.Step(1.0 / 60.0);
    fs::path file = fs::temp_directory_path() / ("kestrin-render-" + std::to_string(::getpid()) + ".png");
    std::string error;
    EXPECT_TRUE(backend->Screenshot(file.string(), error)) << error;
    int channels = 0;
    unsigned char* px = stbi_load(file.string().c_str(), &w, &h, &channels, 4);
    std::vector<unsigned char> out;
    if (px) out.assign(px, px + static_cast<size_t>(w) * h * 4);
    stbi_image_free(px);
    fs::remove(file);
    return out;
  }

  static Pixel At(const std::vector<unsigned char>& px, int w, float fx, float fy) {
    int x = static_cast<int>(fx * (w - 1)), y = static_cast<int>(fy * (px.size() / 4 / w - 1));
    const unsigned char* p = &px[(static_cast<size_t>(y) * w + x) * 4];
    return {p[0], p[1], p[2]};
  }

  std::unique_ptr<FrameBackend> backend;
};
}  // namespace

TEST_F(RenderWindow, RightStaysRightUpStaysUpAndTheSkyFillsTheRest) {
  SceneObject* cam = World::Get().CreateObject("Camera");
  cam->AddComponent<Camera>()->FieldOfView = 60;
  SkyGradient sky;
  sky.Top = sky.Horizon = sky.Ground = Color(0, 0, 1);
  sky.SunDisc = 0;
  RenderSettings::SetSkybox(Material::MakeSky("sky", sky));
  Box(vec3(3, 0, 10), Color(1, 0, 0), true);  // to the right; culled if the winding were wrong
  Box(vec3(0, 3, 10), Color(0, 1, 0));        // above

  int w = 0, h = 0;
  auto px = Shoot(w, h);
  ASSERT_EQ(w, 640);
  ASSERT_EQ(h, 360);
  // Screen rows run from the top in the picture file. tan(30) * 10 = 5.77 units to the top
  // edge, so 3 units up is about 0.26 of the height above the centre.
  Pixel right = At(px, w, 0.5f + 3 / (5.77f * 16 / 9) / 2, 0.5f);
  Pixel up = At(px, w, 0.5f, 0.5f - 3 / 5.77f / 2);
  Pixel left = At(px, w, 0.5f - 3 / (5.77f * 16 / 9) / 2, 0.5f);
  Pixel corner = At(px, w, 0.02f, 0.02f);
  EXPECT_GT(right.r, 200) << "the red box at +x is on the right";
  EXPECT_LT(right.b, 60);
  EXPECT_GT(up.g, 200) << "the green box above is at the top";
  EXPECT_GT(left.b, 200) << "nothing at -x: sky";
  EXPECT_LT(left.r, 60);
  EXPECT_GT(corner.b, 200);
}

TEST_F(RenderWindow, BlendedMaterialsLetTheSkyThrough) {
  World::Get().CreateObject("Camera")->AddComponent<Camera>();
  SkyGradient sky;
  sky.Top = sky.Horizon = sky.Ground = Color(0, 0, 1);
  sky.SunDisc = 0;
  RenderSettings::SetSkybox(Material::MakeSky("sky", sky));
  MeshBuilder b;
  b.Box(vec3(0), vec3(6, 6, 0.5f));
  auto model = std::make_shared<Model>();
  model->MeshData = b.Build();
  auto glass = std::make_shared<Material>("glass", Color(1, 0, 0));
  glass->Shade = Shading::Unlit;
  glass->SetTransparent(0.5f);
  model->Materials = {glass};
  SceneObject* o = World::Get().CreateObject("Glass");
  o->GetTransform().SetPosition(vec3(0, 0, 8));
  Visuals::AttachModel(o, model);

  int w = 0, h = 0;
  auto px = Shoot(w, h);
  ASSERT_FALSE(px.empty());
  Pixel centre = At(px, w, 0.5f, 0.5f);
  // Two faces of half-opaque red over blue: red 0.75, blue 0.25 of full.
  EXPECT_NEAR(centre.r, 191, 25) << "the red glass shows";
  EXPECT_NEAR(centre.b, 64, 25) << "and the sky behind it too";
}

TEST_F(RenderWindow, OneEditedHeightShowsInTheNextFrame) {
  // Flat ground 32 x 32 units ahead of a camera 2 units up, under a blue sky.
  SceneObject* camObject = World::Get().CreateObject("Camera");
  camObject->GetTransform().SetPosition(vec3(0, 2, 0));
  Camera* cam = camObject->AddComponent<Camera>();
  SkyGradient sky;
  sky.Top = sky.Horizon = sky.Ground = Color(0, 0, 1);
  sky.SunDisc = 0;
  RenderSettings::SetSkybox(Material::MakeSky("sky", sky));
  SceneObject* ground = World::Get().CreateObject("Terrain");
  ground->GetTransform().SetPosition(vec3(-16, 0, 0));
  Terrain* terrain = ground->AddComponent<Terrain>();
  terrain->Data.SetHeightmapResolution(33);
  terrain->Data.SetSize(vec3(32, 32, 32));

  // Samples whose row-major index is no multiple of 7, one a side of the view's centre; a
  // raised sample stands 8 units tall, so its middle covers sky seen from the camera.
  struct Case {
    int x, z;
  } cases[] = {{17, 10}, {13, 12}};
  for (const Case& c : cases) {
    ASSERT_NE((c.z * 33 + c.x) % 7, 0);
    vec3 middle = ground->GetTransform().Position() + vec3(c.x, 3.5f, c.z);
    vec3 vp = cam->WorldToViewportPoint(middle, 640.0f / 360.0f);
    ASSERT_GT(vp.z, 0);
    float fx = vp.x, fy = 1 - vp.y;  // picture rows start at the top
    int w = 0, h = 0;
    auto flat = Shoot(w, h);
    ASSERT_FALSE(flat.empty());
    Pixel before = At(flat, w, fx, fy);
    EXPECT_GT(before.b, 200) << c.x << ", " << c.z << ": sky above the flat ground";

    terrain->Data.SetHeights(c.x, c.z, {0.25f}, 1, 1);
    auto raised = Shoot(w, h);
    Pixel spike = At(raised, w, fx, fy);
    EXPECT_LT(spike.b, 150) << c.x << ", " << c.z << ": the raised ground hides the sky";
    EXPECT_GT(spike.g, spike.b) << c.x << ", " << c.z << ": and shows the grass layer";

    terrain->Data.SetHeights(c.x, c.z, {0}, 1, 1);
    auto again = Shoot(w, h);
    EXPECT_GT(At(again, w, fx, fy).b, 200) << c.x << ", " << c.z << ": lowered again, the sky is back";
  }
}

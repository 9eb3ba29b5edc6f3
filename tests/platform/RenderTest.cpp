// The render layer without a GPU: colours, textures, materials, the camera's hand-over to
// OpenGL's frame and what a frame would draw.
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"

using namespace kestrin;

namespace {
// World::Get() is one world shared by the whole test program, so it is reset on both sides of a
// test: objects left by an earlier test would otherwise turn up in the draw list or be picked as
// the main camera. Tests on plain values such as colours, textures and materials use no world and
// skip this fixture.
class Render : public ::testing::Test {
 protected:
  void SetUp() override { World::Get().Reset(); }
  void TearDown() override { World::Get().Reset(); }

  // The new object is active and its camera enabled, so a test with just one call gets that camera
  // as the main one. With the default rotation it looks along +z, which is why the drawn objects
  // below sit at positive z.
  Camera* MakeCamera(vec3 position, quat rotation = QuatIdentity) {
    SceneObject* o = World::Get().CreateObject("Camera");
    o->GetTransform().SetPositionAndRotation(position, rotation);
    return o->AddComponent<Camera>();
  }

  // One triangle in the z = 0 plane, and a new mesh on each call. A drawn copy adds exactly 1 to
  // the frame's triangle count.
  std::shared_ptr<Mesh> Triangle() {
    auto m = std::make_shared<Mesh>();
    m->Vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
    m->SetTriangles({0, 1, 2});
    return m;
  }

  // A null mesh means "use a fresh triangle", while an empty but non-null mesh is kept as it is.
  // That difference lets a test ask for an object that has nothing to draw. The mesh comes from
  // the MeshFilter on the same object as the renderer, so both components are needed.
  MeshRenderer* MakeDrawn(vec3 position, std::shared_ptr<Material> material, std::shared_ptr<Mesh> mesh = nullptr) {
    SceneObject* o = World::Get().CreateObject("Drawn");
    o->GetTransform().SetPosition(position);
    o->AddComponent<MeshFilter>()->SharedMesh = mesh ? mesh : Triangle();
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetMaterial(std::move(material));
    return r;
  }
};
}  // namespace

// The pair 0.04045 and 0.0031308 is where the sRGB curve changes from its straight part to its
// power part: 0.04045 / 12.92 = 0.0031308. The value 0.5 lies on the power part: ((0.5 + 0.055) /
// 1.055)^2.4 is about 0.21404.
TEST(RenderColor, GammaAndLinearFollowTheSrgbCurvesAndKeepAlpha) {
  struct Case {
    float gamma, linear;
  } cases[] = {{0, 0}, {1, 1}, {0.5f, 0.21404f}, {0.04045f, 0.0031308f}, {0.2f, 0.03310f}};
  for (auto c : cases) {
    Color g(c.gamma, c.gamma, c.gamma, 0.3f);
    Color l = g.Linear();
    EXPECT_NEAR(l.r, c.linear, 1e-4) << c.gamma;
    EXPECT_FLOAT_EQ(l.a, 0.3f) << "alpha is never converted";
    EXPECT_NEAR(l.Gamma().g, c.gamma, 1e-4) << "round trip of " << c.gamma;
  }
}

// A 4 by 3 texture has x from 0 to 3 and y from 0 to 2, so (3, 2) is its last pixel and the read
// at (9, 9) clamps to it. Writes do not clamp: a stray write must not change an edge pixel.
TEST(RenderTexture, PixelsReadClampedWriteIgnoredOutsideAndCommitBumpsTheVersion) {
  Texture t(4, 3);
  t.SetPixel(3, 2, Color(1, 0, 0));
  t.SetPixel(4, 0, Color(0, 1, 0));   // outside: ignored
  t.SetPixel(-1, 0, Color(0, 1, 0));  // outside: ignored
  EXPECT_EQ(t.GetPixel(3, 2), Color(1, 0, 0));
  EXPECT_EQ(t.GetPixel(9, 9), Color(1, 0, 0)) << "reads clamp to the nearest edge pixel";
  EXPECT_EQ(t.GetPixel(0, 0), Color::Black());
  // Scans the whole image, because a write at x = 4 with no bounds check could land at the start
  // of the next row instead of vanishing.
  for (const Color& c : t.GetPixels()) EXPECT_NE(c, Color(0, 1, 0));

  uint64_t before = t.Version();
  t.Apply();
  EXPECT_GT(t.Version(), before);
  // The array has to match the image: 5 colours cannot fill 4 * 3 = 12 pixels, so the call throws
  // rather than filling a part. Sizes below 1 are raised to 1 instead of throwing.
  EXPECT_THROW(t.SetPixels(std::vector<Color>(5)), Error);
  Texture tiny(0, -3);
  EXPECT_EQ(tiny.Width(), 1);
  EXPECT_EQ(tiny.Height(), 1);
}

// Pixel row 0 is the bottom of the image, so (0, 1) is the top-left pixel here. Its channels
// become 2 -> 255, -1 -> 0 and 0.5 -> 127.5, rounded to 128. In bottom-first order one row of 2
// pixels at 4 bytes comes before it, so its red byte is at index 8.
TEST(RenderTexture, Rgba8PutsTheTopRowFirstAndClampsChannels) {
  Texture t(2, 2);
  t.SetPixel(0, 1, Color(2, -1, 0.5f, 1));  // top-left: out-of-range channels clamp
  auto top = t.ToRgba8(true);
  EXPECT_EQ(top[0], 255);
  EXPECT_EQ(top[1], 0);
  EXPECT_EQ(top[2], 128);
  auto bottom = t.ToRgba8(false);
  EXPECT_EQ(bottom[8], 255) << "bottom-first order puts row 1 second";
}

// SetTransparent both switches the blending on and stores the alpha, clamped to 0..1: 1.7 becomes
// 1 and -0.2 becomes 0. An alpha of 1 still counts as transparent, so the flag does not follow
// from the alpha.
TEST(RenderMaterial, TransparentVariantClampsAlphaAndClonesAreIndependent) {
  Material m("m", Color(0.2f, 0.4f, 0.6f, 1));
  EXPECT_FALSE(m.IsTransparent());
  m.SetTransparent(1.7f);
  EXPECT_TRUE(m.IsTransparent());
  EXPECT_FLOAT_EQ(m.GetColor().a, 1.0f);
  m.SetTransparent(-0.2f);
  EXPECT_FLOAT_EQ(m.GetColor().a, 0.0f);
  EXPECT_FLOAT_EQ(m.GetColor().g, 0.4f) << "alpha changes alone";
  auto copy = m.Clone();
  copy->SetColor(Color::White());
  EXPECT_FLOAT_EQ(m.GetColor().r, 0.2f);
}

TEST_F(Render, ViewFlipsOnlyZSoPointsAheadLieInFrontOfTheGlCamera) {
  // Camera at (10, 2, 5) turned 90 degrees: it looks along +x, its right is -z.
  Camera* cam = MakeCamera(vec3(10, 2, 5), Euler(0, 90, 0));
  // The point is 10 units along the camera's +x viewing direction. The view matrix gives z = -10
  // for it and the camera's own frame gives z = +10. Mixing up the two matrices would put visible
  // things behind the camera.
  vec4 ahead = cam->ViewMatrix() * vec4(20, 2, 5, 1);
  EXPECT_NEAR(ahead.z, -10, 1e-4) << "OpenGL looks down -z";
  EXPECT_NEAR(ahead.x, 0, 1e-4);
  vec4 right = cam->ViewMatrix() * vec4(20, 2, 4, 1);
  EXPECT_GT(right.x, 0.5f) << "the camera's right stays +x on screen";
  vec4 own = cam->WorldToCameraMatrix() * vec4(20, 2, 5, 1);
  EXPECT_NEAR(own.z, 10, 1e-4) << "the game's own camera frame keeps +z forward";
}

// The two conversions must undo each other: a ray is cast through a viewport point, followed for
// 25 units and projected back to the same point. Both calls need the same aspect ratio. The
// returned z tells front from back by its sign, which x and y alone do not show.
TEST_F(Render, ViewportPointsAndRaysAgree) {
  Camera* cam = MakeCamera(vec3(1, 3, -4), Euler(15, 30, 0));
  const float aspect = 16.0f / 9.0f;
  struct Case {
    vec2 viewport;
  } cases[] = {{{0.5f, 0.5f}}, {{0.1f, 0.9f}}, {{0.95f, 0.2f}}, {{0, 0}}};
  for (auto c : cases) {
    Ray ray = cam->ViewportPointToRay(c.viewport, aspect);
    vec3 p = ray.Origin + ray.Direction * 25.0f;
    vec3 back = cam->WorldToViewportPoint(p, aspect);
    EXPECT_NEAR(back.x, c.viewport.x, 1e-3);
    EXPECT_NEAR(back.y, c.viewport.y, 1e-3);
    EXPECT_GT(back.z, 0);
  }
  EXPECT_LT(cam->WorldToViewportPoint(cam->GetTransform().Position() - cam->GetTransform().Forward() * 5.0f, aspect).z,
            0)
      << "behind the camera";
}

// Near and far both 0 make the depth range empty, and an aspect of 0 would divide the horizontal
// scale by zero. The matrix must still hold finite numbers, since one NaN would spread to the
// vertices it transforms.
TEST_F(Render, ProjectionSurvivesDegenerateSettings) {
  Camera* cam = MakeCamera(vec3(0));
  cam->NearClipPlane = 0;
  cam->FarClipPlane = 0;
  mat4 p = cam->ProjectionMatrix(0);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_TRUE(std::isfinite(p[i][j]));
}

// The higher Depth wins, so b is chosen with 5. A disabled component and an inactive object both
// drop out of the choice, and with no camera left the result is null, which callers must expect.
TEST_F(Render, MainCameraIsTheDeepestEnabledOne) {
  Camera* a = MakeCamera(vec3(0));
  Camera* b = MakeCamera(vec3(1));
  b->Depth = 5;
  EXPECT_EQ(Camera::Main(), b);
  b->SetEnabled(false);
  EXPECT_EQ(Camera::Main(), a);
  a->Object().SetActive(false);
  EXPECT_EQ(Camera::Main(), nullptr);
}

TEST_F(Render, DrawListSplitsOpaqueFromBlendedFarToNearAndSkipsHidden) {
  MakeCamera(vec3(0), QuatIdentity);
  auto opaque = std::make_shared<Material>("o");
  auto near = std::make_shared<Material>("n");
  near->SetTransparent(0.5f);
  // Cloned after SetTransparent, so the copy is blended too, yet it is a separate object and the
  // two can be told apart by pointer in the list.
  auto far = near->Clone();
  MakeDrawn(vec3(0, 0, 5), opaque);
  MakeDrawn(vec3(0, 0, 8), near);
  MakeDrawn(vec3(0, 0, 40), far);
  MakeDrawn(vec3(0, 0, 3), opaque)->SetEnabled(false);
  MakeDrawn(vec3(0, 0, 3), opaque)->Object().SetActive(false);
  MakeDrawn(vec3(0, 0, 3), opaque, std::make_shared<Mesh>());  // nothing to draw

  DrawList list;
  GatherDrawList(World::Get(), 640, 480, list);
  ASSERT_TRUE(list.HasCamera);
  ASSERT_EQ(list.Opaque.size(), 1u);
  ASSERT_EQ(list.Transparent.size(), 2u);
  // The far object at z = 40 was created after the near one at z = 8 but comes first, so distance
  // and not creation order decides. Blending needs this order, as a nearer surface mixes with what
  // is already drawn behind it.
  EXPECT_EQ(list.Transparent[0].Mat, far.get());
  EXPECT_EQ(list.Transparent[1].Mat, near.get());
  // One opaque and two blended triangles. The disabled renderer, the inactive object and the empty
  // mesh add nothing.
  EXPECT_EQ(list.Triangles, 3);
}

// Three sub-meshes meet two materials: index 0 takes a, index 1 takes b, and index 2, past the end
// of the list, falls back to the last one, b.
TEST_F(Render, EverySubMeshDrawsWithItsOwnMaterialTheLastServingTheRest) {
  MakeCamera(vec3(0));
  auto mesh = std::make_shared<Mesh>();
  mesh->Vertices = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  mesh->SetTriangles(0, {0, 1, 2});
  mesh->SetTriangles(1, {0, 1, 2});
  mesh->SetTriangles(2, {0, 1, 2});
  auto a = std::make_shared<Material>("a"), b = std::make_shared<Material>("b");
  MeshRenderer* r = MakeDrawn(vec3(0, 0, 5), a, mesh);
  r->Materials.push_back(b);
  DrawList list;
  GatherDrawList(World::Get(), 100, 100, list);
  ASSERT_EQ(list.Opaque.size(), 3u);
  EXPECT_EQ(list.Opaque[0].Mat, a.get());
  EXPECT_EQ(list.Opaque[1].Mat, b.get());
  EXPECT_EQ(list.Opaque[2].Mat, b.get());
  EXPECT_EQ(list.Opaque[2].SubMesh, 2);
}

TEST_F(Render, SunAndSkyReachTheFrameAsLinearLightAndResetWithTheWorld) {
  MakeCamera(vec3(0));
  SceneObject* sunObject = World::Get().CreateObject("Sun");
  sunObject->GetTransform().SetRotation(Euler(90, 0, 0));  // straight down
  Light* sun = sunObject->AddComponent<Light>();
  sun->Intensity = 2;
  sun->LightColor = Color(0.5f, 1, 1);
  auto sky = Material::MakeSky("sky", SkyGradient{});
  RenderSettings::SetSkybox(sky);

  NullRenderer renderer;
  renderer.Render(World::Get(), 320, 200);
  const DrawList& f = renderer.LastFrame();
  EXPECT_NEAR(f.SunDirection.y, -1, 1e-4);
  // The colour is made linear first and then multiplied by the intensity: 0.5 -> 0.21404, times 2
  // = 0.428. Multiplying first would give 0.5 * 2 = 1 and a far brighter red.
  EXPECT_NEAR(f.SunLight.x, 2 * 0.21404f, 1e-3);
  EXPECT_NEAR(f.SunLight.y, 2, 1e-4);
  EXPECT_EQ(f.Sky, sky);

  // The skybox is held by RenderSettings and not by an object, yet resetting the world clears it
  // as well. Rendering the empty world is still allowed and gives a frame without a camera.
  World::Get().Reset();
  EXPECT_EQ(RenderSettings::Skybox(), nullptr);
  renderer.Render(World::Get(), 320, 200);
  EXPECT_FALSE(renderer.LastFrame().HasCamera);
}

TEST_F(Render, TransparentVariantLeavesSharedMaterialsAloneAndRestores) {
  MakeCamera(vec3(0));
  auto shared = std::make_shared<Material>("bark", Color::Bytes(120, 80, 40));
  MeshRenderer* faded = MakeDrawn(vec3(0, 0, 5), shared);
  faded->Materials.push_back(shared);
  MeshRenderer* other = MakeDrawn(vec3(0, 0, 6), shared);

  // Both slots hold the same shared material. Fading replaces them with copies owned by this
  // renderer, so the other object using that material stays opaque.
  faded->UseTransparentVariant(0.3f);
  ASSERT_TRUE(faded->UsesTransparentVariant());
  for (auto& m : faded->Materials) {
    EXPECT_NE(m, shared);
    EXPECT_TRUE(m->IsTransparent());
    EXPECT_FLOAT_EQ(m->GetColor().a, 0.3f);
    EXPECT_FLOAT_EQ(m->GetColor().r, shared->GetColor().r);
  }
  EXPECT_FALSE(shared->IsTransparent());
  EXPECT_EQ(other->GetMaterial(), shared);

  // Holding this pointer keeps the first copy alive, so a newly made copy could not reuse its
  // address and pass the comparison below.
  std::shared_ptr<Material> variant = faded->GetMaterial();
  faded->UseTransparentVariant(0.6f);  // only the alpha changes
  EXPECT_EQ(faded->GetMaterial(), variant);
  EXPECT_FLOAT_EQ(variant->GetColor().a, 0.6f);

  DrawList list;
  GatherDrawList(World::Get(), 100, 100, list);
  ASSERT_EQ(list.Transparent.size(), 1u);  // one sub-mesh: the faded copy draws blended
  EXPECT_EQ(list.Transparent[0].Mat, variant.get());
  ASSERT_EQ(list.Opaque.size(), 1u);
  EXPECT_EQ(list.Opaque[0].Mat, shared.get());

  faded->RestoreMaterials();
  EXPECT_FALSE(faded->UsesTransparentVariant());
  ASSERT_EQ(faded->Materials.size(), 2u);
  EXPECT_EQ(faded->Materials[0], shared);
  EXPECT_EQ(faded->Materials[1], shared);
  faded->RestoreMaterials();  // nothing to restore twice
  EXPECT_EQ(faded->GetMaterial(), shared);
}

// Each step down spends less on every kind of detail, and High is the full picture.
TEST(RenderQuality, PresetsDropDetailStepByStepAndAnOverrideWins) {
  // The default-constructed settings stand for the full picture, and High is compared with them.
  const QualitySettings low = QualityPreset(GraphicsQuality::Low), medium = QualityPreset(GraphicsQuality::Medium),
                        high = QualityPreset(GraphicsQuality::High), full;
  EXPECT_EQ(high.ShadowMapSize, full.ShadowMapSize);
  EXPECT_EQ(high.RenderScale, 1.0f);
  EXPECT_EQ(high.GrassDensity, 1.0f);
  EXPECT_EQ(high.TerrainStep, 1);
  EXPECT_GT(high.TreeDetailDistance, 1e29f);
  // Compares neighbouring levels, Low with Medium and then Medium with High. TerrainStep runs the
  // other way, as a larger step is coarser, and two levels may share a value.
  for (auto [lower, upper] : {std::pair{low, medium}, std::pair{medium, high}}) {
    EXPECT_LT(lower.ShadowMapSize, upper.ShadowMapSize);
    EXPECT_LT(lower.GrassDensity, upper.GrassDensity);
    EXPECT_LT(lower.GrassDistance, upper.GrassDistance);
    EXPECT_LT(lower.TreeDetailDistance, upper.TreeDetailDistance);
    EXPECT_LT(lower.RenderScale, upper.RenderScale);
    EXPECT_GE(lower.TerrainStep, upper.TerrainStep);
  }
  EXPECT_GT(low.GrassDensity, 0.0f) << "Low still has grass";
  EXPECT_GT(low.RenderScale, 0.0f);

  // Quality is static state and this test has no fixture, so it resets the settings itself, here
  // and at the end.
  RenderSettings::Reset();
  EXPECT_EQ(RenderSettings::Quality(), GraphicsQuality::High);
  RenderSettings::SetQuality(GraphicsQuality::Medium);
  EXPECT_EQ(RenderSettings::QualityPresetInUse().RenderScale, medium.RenderScale);
  RenderSettings::OverrideQuality(GraphicsQuality::Low);
  RenderSettings::SetQuality(GraphicsQuality::High);  // the setting changes; the run's choice stays
  EXPECT_EQ(RenderSettings::Quality(), GraphicsQuality::Low);
  EXPECT_EQ(RenderSettings::QualityPresetInUse().ShadowMapSize, low.ShadowMapSize);
  // SetQuality(High) was stored while the override hid it, so lifting the override shows High and
  // not the earlier Medium.
  RenderSettings::OverrideQuality(std::nullopt);
  EXPECT_EQ(RenderSettings::Quality(), GraphicsQuality::High);
  EXPECT_STREQ(QualityName(GraphicsQuality::Medium), "Medium");
  RenderSettings::Reset();
}

/*
 * Places boxes on the line of sight of a ClearSight and checks which of them fade, how far, and
 * how they come back. The fixture sets the eye at the origin; tests add boxes with Scenery and
 * read the outcome from the MeshRenderer: whether it draws with its transparent variant, and at
 * what alpha. Two tests let frames run so that ClearSight triggers the fade, while the last calls
 * AutoTransparent directly. The boxes share one bark material, so a fade has to leave that
 * material as it was.
 */
#include <gtest/gtest.h>

#include "RigFixture.h"
#include "cameras/AutoTransparent.h"
#include "cameras/ClearSight.h"
#include "platform/Physics.h"
#include "platform/render/MeshRenderer.h"

using namespace kestrin;
using kestrin::testing::RigFixture;

class SeeThrough : public RigFixture {
 protected:
  void SetUp() override {
    RigFixture::SetUp();
    bark = std::make_shared<Material>("bark", Color::Bytes(90, 60, 30));
    SceneObject* eye = World::Get().CreateObject("Eye");
    sight = eye->AddComponent<ClearSight>();  // looks along +z from the origin
  }
  // A drawn box on the line of sight at distance z.
  MeshRenderer* Scenery(const char* name, float z, bool mayFade) {
    SceneObject* o = World::Get().CreateObject(name);
    o->GetTransform().SetPosition({0, 0, z});
    o->AddComponent<BoxCollider>(vec3(2, 2, 2));
    auto* r = o->AddComponent<MeshRenderer>();
    r->SetMaterial(bark);
    if (mayFade) o->AddComponent<AutoTransparent>();
    // Brings the physics up to date with the new position, so that the next frame's search for
    // hits meets the box at z.
    Physics::SyncTransforms();
    return r;
  }
  std::shared_ptr<Material> bark;
  ClearSight* sight = nullptr;
};

TEST_F(SeeThrough, EverySceneryHitThatMayFadeFadesAndTheRestStays) {
  struct Case {
    const char* name;
    float z;
    bool mayFade;
    bool fades;
  } cases[] = {
      {"Near", 5, true, true},
      {"Behind", 12, true, true},  // every hit, not only the nearest
      {"Fixed", 8, false, false},
      {"Beyond", 30, true, false},  // past DistanceToPlayer
  };
  std::vector<MeshRenderer*> renderers;
  // All four boxes stand in line before the single frame runs. Fixed at 8 cannot fade, and it must
  // not keep Behind at 12 from fading.
  for (const Case& c : cases) renderers.push_back(Scenery(c.name, c.z, c.mayFade));
  Frames(1, 0.02);
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(renderers[i]->UsesTransparentVariant(), cases[i].fades);
    if (cases[i].fades) {
      EXPECT_FLOAT_EQ(renderers[i]->GetMaterial()->GetColor().a, 0.3f);
    }
  }
  EXPECT_FALSE(bark->IsTransparent());  // the shared material is never touched
}

TEST_F(SeeThrough, HeldAtThirtyPercentWhileHitThenBackWithinATenthOfASecondAndAgain) {
  MeshRenderer* tree = Scenery("Tree", 6, true);
  auto* fade = tree->Object().GetComponent<AutoTransparent>();
  Frames(20, 0.02);
  EXPECT_FLOAT_EQ(tree->GetMaterial()->GetColor().a, 0.3f);
  EXPECT_EQ(fade->OldColor(), bark->GetColor());

  sight->SetEnabled(false);  // the tree leaves the line of sight
  float last = 0.3f;
  int frames = 0;
  // The limit of 50 frames ends the loop if the fade never finishes; 50 x 0.02 = 1 s then fails
  // the time check below.
  while (tree->UsesTransparentVariant() && frames < 50) {
    Frames(1, 0.02);
    ++frames;
    // Alpha is read only while the variant is in use, because the step that ends the fade puts
    // bark back on the renderer.
    if (tree->UsesTransparentVariant()) {
      float alpha = tree->GetMaterial()->GetColor().a;
      EXPECT_GT(alpha, last);
      last = alpha;
    }
  }
  // A tenth of a second plus one frame of slack: 6 frames (0.12 s) pass, 7 (0.14 s) do not.
  EXPECT_LE(frames * 0.02, 0.1 + 0.02 + 1e-6);
  EXPECT_EQ(tree->GetMaterial(), bark);
  EXPECT_FALSE(fade->Fading());

  sight->SetEnabled(true);  // in the way once more: it fades again
  Frames(1, 0.02);
  EXPECT_TRUE(tree->UsesTransparentVariant());
  EXPECT_FLOAT_EQ(tree->GetMaterial()->GetColor().a, 0.3f);
}

TEST_F(SeeThrough, AFadeOnAChildTakesTheRendererOfItsParent) {
  // The trunk has no AutoTransparent of its own and no frame runs here, so its change can only
  // come from the call on the child.
  MeshRenderer* trunk = Scenery("Trunk", 40, false);
  SceneObject* leaves = World::Get().CreateObject("Leaves", &trunk->GetTransform());
  auto* fade = leaves->AddComponent<AutoTransparent>();
  fade->BeTransparent();
  EXPECT_TRUE(trunk->UsesTransparentVariant());
  EXPECT_FLOAT_EQ(fade->Transparency(), 0.3f);
}

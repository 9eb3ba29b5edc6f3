#include "scene/InputTemplates.h"

#include <algorithm>
#include <memory>
#include <string>

#include "flight/Disc.h"
#include "flight/FlightLine.h"
#include "flight/StepFlyer.h"
#include "flight/Throw.h"
#include "input/Player.h"
#include "platform/Mesh.h"
#include "platform/World.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Texture.h"
#include "scene/FlightTemplates.h"

namespace kestrin {

namespace {

SceneObject* Shape(World& world, const std::string& name, SceneObject* parent, std::shared_ptr<Mesh> mesh,
                   vec3 localPosition, vec4 color) {
  SceneObject* o = world.CreateObject(name, &parent->GetTransform());
  o->GetTransform().SetLocalPosition(localPosition);
  o->AddComponent<MeshFilter>()->SharedMesh = std::move(mesh);
  auto material = std::make_shared<Material>(name + "Material");
  material->SetColor(Color(color.r, color.g, color.b, color.a));
  o->AddComponent<MeshRenderer>()->SetMaterial(std::move(material));
  return o;
}

SceneObject* Anchor(World& world, const std::string& name, SceneObject* parent, vec3 localPosition) {
  SceneObject* o = world.CreateObject(name, &parent->GetTransform());
  o->GetTransform().SetLocalPosition(localPosition);
  return o;
}

// Held-disc models by mold type: putter, midrange, fairway, driver; thinner rims for faster molds.
std::vector<std::shared_ptr<Mesh>> DiscModels() {
  static const std::vector<std::shared_ptr<Mesh>> models = {
      CylinderMesh(0.105f, -0.014f, 0.014f, 24), CylinderMesh(0.105f, -0.012f, 0.012f, 24),
      CylinderMesh(0.105f, -0.010f, 0.010f, 24), CylinderMesh(0.105f, -0.008f, 0.008f, 24)};
  return models;
}

// The ribbon in the disc's colour, unlit so that shade and sun never sink it into the grass,
// with a dark rim along both edges so that it also reads against snow, sand and sky. Its
// texture coordinates are the hand frame's x and z: x across the ribbon (-0.1 .. 0.1 for the
// default width) maps to -0.5 .. 0.5 of a repeating strip that is dark at its ends.
std::shared_ptr<Material> PreviewMaterial() {
  auto material = std::make_shared<Material>("ThrowPreview");
  material->Shade = Shading::Unlit;
  material->DoubleSided = true;
  auto strip = std::make_shared<Texture>(16, 1, Color::White());
  strip->Wrap = TextureWrap::Repeat;
  for (int i = 0; i < 16; ++i) {
    const float u = (static_cast<float>(i) + 0.5f) / 16.0f;
    const float fromCentre = std::min(u, 1.0f - u);  // 0 at the ribbon's middle, 0.5 at its edges
    if (fromCentre > 0.34f) strip->SetPixel(i, 0, Color(0.08f, 0.08f, 0.1f, 1));
  }
  material->MainTexture = strip;
  material->TextureScale = vec2(5, 0);
  return material;
}

// A bright ring on the ground with a short post, where the predicted path comes down.
SceneObject* MakeLandingMarker(World& world) {
  static const auto ring = CylinderMesh(0.7f, 0.0f, 0.04f, 24);
  static const auto hole = CylinderMesh(0.45f, 0.0f, 0.05f, 24);
  static const auto post = CylinderMesh(0.05f, 0.0f, 2.2f, 8);
  SceneObject* marker = world.CreateObject("LandingMarker");
  auto unlit = [](SceneObject* o, Color c) {
    auto material = std::make_shared<Material>(o->Name + "Material", c);
    material->Shade = Shading::Unlit;
    auto* renderer = o->GetComponent<MeshRenderer>();
    renderer->SetMaterial(std::move(material));
    renderer->CastShadows = false;
  };
  unlit(Shape(world, "LandingRing", marker, ring, {0, 0.02f, 0}, {1, 1, 1, 1}), Color::Bytes(255, 214, 40));
  unlit(Shape(world, "LandingCentre", marker, hole, {0, 0.03f, 0}, {1, 1, 1, 1}), Color::Bytes(30, 30, 36));
  unlit(Shape(world, "LandingPost", marker, post, {0, 0, 0}, {1, 1, 1, 1}), Color::Bytes(255, 214, 40));
  marker->SetActive(false);
  return marker;
}

constexpr float kFocusPitch = 2;  // degrees down

SceneObject* MakePlayer(World& world) {
  static const auto body = CylinderMesh(0.2f, 0.0f, 1.45f, 12);
  static const auto head = CylinderMesh(0.12f, 0.0f, 0.24f, 12);
  static const auto arm = CylinderMesh(0.045f, 0.0f, 0.6f, 8);
  const vec4 skin{0.87f, 0.7f, 0.56f, 1}, shirt{0.16f, 0.42f, 0.7f, 1};

  SceneObject* root = world.CreateObject("Player");
  root->Tag = "Player";
  Shape(world, "Body", root, body, {0, 0, 0}, shirt);
  Shape(world, "Head", root, head, {0, 1.5f, 0}, skin);
  SceneObject* modelAnchor = Anchor(world, "ModelAnchor", root, {0, 0, 0});
  // The throw-setup camera hangs one unit behind this point and copies its turn, so it sits up
  // and to the left of the head, pitched down: the figure stays in the lower right while the
  // fairway, the basket and the predicted line stay in view, upright or lying down.
  SceneObject* focus = Anchor(world, "Focus", root, {-0.5f, 2.1f, -0.9f});
  focus->GetTransform().SetLocalEulerAngles({kFocusPitch, 0, 0});
  SceneObject* flyBy = Anchor(world, "FlyByFocus", root, {0, 1.2f, 1.5f});

  // The arm points forward from the right shoulder; the cylinder model is laid along its z.
  SceneObject* armObject = Anchor(world, "Arm", root, {0.28f, 1.35f, 0});
  SceneObject* armModel = Shape(world, "ArmModel", armObject, arm, {0, 0, 0}, skin);
  armModel->GetTransform().SetLocalEulerAngles({90, 0, 0});
  SceneObject* hand = Anchor(world, "Hand", armObject, {0, 0, 0.6f});
  SceneObject* held = Shape(world, "HeldDisc", hand, DiscModels()[0], {0, 0, 0.1f}, {1, 1, 1, 1});

  SceneObject* placeholder = Anchor(world, "DiscPlaceholder", root, {0, 0, 0});
  placeholder->AddComponent<Disc>()->DiscModel = held;
  SceneObject* currentDisc = Anchor(world, "CurrentDisc", hand, {0, 0, 0.1f});

  auto* throwRecord = root->AddComponent<Throw>();

  // The preview line and point live in world space, so they are not children of the figure.
  SceneObject* lineObject = world.CreateObject("FlightLine");
  lineObject->AddComponent<MeshFilter>();
  lineObject->AddComponent<MeshRenderer>()->CastShadows = false;
  auto* line = lineObject->AddComponent<FlightLine>();
  line->CurrentThrow = throwRecord;
  line->Hand = hand;
  line->ThrowPreviewMaterial = PreviewMaterial();
  lineObject->GetComponent<MeshRenderer>()->SetMaterial(line->ThrowPreviewMaterial);
  line->LandingMarker = MakeLandingMarker(world);
  SceneObject* stepObject = world.CreateObject("FlightLineStepFlyer");
  auto* step = stepObject->AddComponent<StepFlyer>();
  step->CurrentThrow = throwRecord;
  step->throwingPoint = hand;
  // The zoomed view looks at this point plus its preset's tilt (20 units down); the session
  // keeps it above the preview point by as much, so the view lands on the point and the line.
  SceneObject* stepFocus = world.CreateObject("FlightLineStepFlyerFocus");
  static const auto point = CylinderMesh(0.16f, -0.03f, 0.03f, 16);
  SceneObject* previewPoint = Shape(world, "PreviewPoint", stepObject, point, {0, 0, 0}, {1, 1, 1, 1});
  auto pointMaterial = std::make_shared<Material>("PreviewPointMaterial", Color::Bytes(255, 214, 40));
  pointMaterial->Shade = Shading::Unlit;
  previewPoint->GetComponent<MeshRenderer>()->SetMaterial(pointMaterial);
  previewPoint->GetComponent<MeshRenderer>()->CastShadows = false;
  previewPoint->SetActive(false);

  auto* player = root->AddComponent<Player>();
  player->Throw = throwRecord;
  player->Focus = focus;
  player->Arm = armObject;
  player->Hand = hand;
  player->Disc = held;
  player->DiscPlaceholder = placeholder;
  player->DiscModels = DiscModels();
  player->FlightLine = line;
  player->FlightLineStepFlyer = step;
  player->FlightLineStepFlyerFocus = stepFocus;
  player->FlyByFocus = flyBy;
  player->ModelAnchor = modelAnchor;
  player->CurrentDisc = currentDisc;
  player->Reset();
  return root;
}

}  // namespace

void RegisterInputTemplates() { Templates::Register("Player", MakePlayer); }

}  // namespace kestrin

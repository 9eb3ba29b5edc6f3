#include "scene/InputTemplates.h"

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
  SceneObject* focus = Anchor(world, "Focus", root, {0, 1.5f, 0});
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
  line->ThrowPreviewMaterial = std::make_shared<Material>("ThrowPreview");
  SceneObject* stepObject = world.CreateObject("FlightLineStepFlyer");
  auto* step = stepObject->AddComponent<StepFlyer>();
  step->CurrentThrow = throwRecord;
  step->throwingPoint = hand;
  SceneObject* stepFocus = Anchor(world, "FlightLineStepFlyerFocus", stepObject, {0, 0, 0});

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

#pragma once
// The hole viewer (kestrin --view-hole SEED): builds a hole, shows it with a free camera, and
// throws the current disc from the tee, the camera following it. A window onto what is built
// until the hole session exists.
#include <string>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/render/Color.h"

namespace kestrin {

class Camera;
class Disc;
class FlightLine;
class Flyer;
class SceneObject;
class Throw;
class World;

// Gives the hole's objects their models when they have none: tee pads, the tee sign, baskets
// and discs (by mold type, tinted with the disc colour). Runs every frame, so objects made later
// (a thrown disc) are dressed too.
class VisualsDresser : public Component {
 public:
  void LateUpdate() override;
  int LateUpdateOrder() const override { return -200; }
  // Dresses what is there now; the number of objects dressed.
  static int DressAll(World& world);
};

class HoleViewer : public Component {
 public:
  int Seed = 53235600;
  int BiomeTypeId = -1;  // -1: chosen from the seed
  int MoldType = 3;      // of the current disc: putter 0 .. driver 3
  float Power = 0.85f;   // meter value of a throw

  // Free camera around Focus: Yaw and Pitch in degrees, Distance in units.
  vec3 Focus{0, 0, 0};
  float Yaw = 0, Pitch = 12, Distance = 10;
  bool FollowDisc = true;

  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // Throws the current disc from the thrower's hand.
  void ThrowDisc();
  // Back to the tee, disc in hand, camera behind the thrower.
  void ResetToTee();
  // The camera high beside the tee, looking down the fairway to the basket.
  void Overview();
  SceneObject* ThrownDisc() const;
  Camera* ViewCamera() const;

 private:
  void BuildHole();
  void PlaceThrower();
  void MarkBasket();
  void MoveCamera(float dt);
  void UpdateDiscLook();

  Handle<SceneObject> cameraObject;
  Handle<SceneObject> thrower;
  Handle<SceneObject> arm;
  Handle<SceneObject> hand;
  Handle<SceneObject> heldDisc;
  Handle<SceneObject> discHolder;  // carries the preview disc and the throw record
  Handle<SceneObject> flightLineObject;
  Handle<SceneObject> thrown;
  Handle<SceneObject> basketBeam;
  vec3 teePosition{0}, basketPosition{0};
  vec3 followPosition{0};
  bool following = false;
  EventToken swipeToken = 0, pinchInToken = 0, pinchOutToken = 0;
  Color discColor = Color::Bytes(235, 70, 40);
};

// The game scene's share of the visuals: the procedural assets and a dresser for the hole's
// objects.
void AddSceneVisuals(World& world);

// Registers scene 0 as the viewer of this hole (biome -1: from the seed).
void RegisterHoleViewerScene(World& world, int seed, int biomeTypeId);

}  // namespace kestrin

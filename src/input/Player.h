#pragma once
// The thrower figure: a body that turns to aim, an arm that tilts, a hand that holds and rolls
// the disc. Its orientation is the aim: the thrown disc starts at the hand's position and
// rotation. Made from an object template that fills in every part; the hole session creates it
// once and moves it from lie to lie.
#include <memory>
#include <vector>

#include "persistence/EquipmentRecords.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Math.h"

namespace kestrin {

class FlightLine;
class Mesh;
class SceneObject;
class StepFlyer;
class Throw;

class Player : public Component {
 public:
  Handle<kestrin::Throw> Throw;
  Handle<SceneObject> Focus;
  Handle<SceneObject> Arm;
  Handle<SceneObject> Hand;
  Handle<SceneObject> Disc;  // the disc held in the hand (a model)
  Handle<SceneObject> DiscPlaceholder;
  std::vector<std::shared_ptr<Mesh>> DiscModels;  // one per mold type 0..3
  std::vector<DiscData> Discs;
  Handle<kestrin::FlightLine> FlightLine;
  Handle<StepFlyer> FlightLineStepFlyer;
  Handle<SceneObject> FlightLineStepFlyerFocus;
  Handle<SceneObject> FlyByFocus, ModelAnchor, CurrentDisc;

  // The arm's rest pose after Reset, Euler degrees.
  static inline const vec3 ArmRestEuler{-7, 1, 1};

  // Shows the held disc, puts the arm at rest and the hand and held disc level.
  void Reset();
  // The player's bag, fastest mold first; equal speeds keep the database order.
  void LoadDiscs();
  // Puts DiscModels[meshIndex] on the held disc; an index outside the list changes nothing.
  void SetDiscMesh(int meshIndex);
  // Turns the body to face `target` horizontally (its x and z at the figure's own height).
  void FaceTowards(vec3 target);

  // Where the figure and its focus stood at start.
  vec3 StartPosition() const { return startPosition; }
  quat StartRotation() const { return startRotation; }

  void Start() override;
  // The preview line and point stand apart in world space but belong to the figure: they go
  // with it (a restarted hole makes a new figure with its own).
  void OnDestroy() override;

 private:
  vec3 startPosition{0, 0, 0};
  quat startRotation = QuatIdentity;
  vec3 focusStartPosition{0, 0, 0};
  quat focusStartRotation = QuatIdentity;
};

}  // namespace kestrin

#pragma once
// The real flight of a thrown disc: one integration step per frame, the disc shown at the
// stepped pose, the pose recorded for the replay, and a collision probe along the last frame's
// move whose response depends on the tag of what was struck (SurfaceResponses). The hole session
// polls Flying, HasHit, IsInTheHole and GroundPosition; whatever must follow every flight (the
// tree colliders) listens to OnFlightStarted and OnFlightEnded instead.
#include <cstdint>
#include <memory>
#include <vector>

#include "flight/Flight.h"
#include "flight/ReplayEvent.h"
#include "flight/SurfaceResponses.h"
#include "flight/Throw.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Handle.h"
#include "platform/Physics.h"

namespace kestrin {

class Flyer : public Component {
 public:
  // Raised by every flyer: once a flight has started (after Fly), and once it has ended
  // (StopFlight, or the flyer destroyed while flying), with the flyer itself.
  static Event<Flyer&>& OnFlightStarted();
  static Event<Flyer&>& OnFlightEnded();

  Handle<Throw> CurrentThrow;
  bool Flying = false;
  bool Colliding = false;
  bool IsInTheHole = false;
  bool HasHit = false;
  vec3 GroundPosition{0, 0, 0};
  bool hitChains = false;  // a once-a-flight sound (the chains) has played
  float CollisionSpeed = 10.0f;
  int ThrowPowerModifier = 0;
  std::unique_ptr<kestrin::Flight> flight;
  vec3 lastFlightPosition{0, 0, 0};
  quat lastFlightRotation{1, 0, 0, 0};
  LayerMask layerMask = Layers::All;
  float currentDelta = 0;
  float minimumDelta = 0.0001f;
  float currentCollisionDelta = 0;
  float minimumCollisionDelta = 0.005f;
  int movementStoppageCount = 0;
  int64_t throwStartTicks = 0;
  std::vector<ReplayEvent> ReplayEvents;

  // Starts the flight from the disc's pose; needs CurrentThrow and a Disc with a record on this
  // object (without them nothing starts).
  void Fly();
  void StopFlight();
  void KillWind();
  // One frame of the flight for `deltaTime` seconds (Update passes the frame time).
  void Tick(float deltaTime);
  // One run of the collision probe.
  void Probe();
  void DoCollisionEvent(const RaycastHit& hit);

  void Update() override;
  void OnDestroy() override;

  // Which sub-mesh of the hit's mesh collider holds the hit triangle: the last sub-mesh whose
  // list has the same three vertex indices in the same order; -1 for no match.
  static int HitSubMesh(const RaycastHit& hit);
  // The rotation looking along `direction` with world up as the up hint; straight up or down
  // takes the current forward (or up) as the hint; a zero direction keeps `current`.
  static quat FaceAlong(vec3 direction, quat current);

 private:
  void Record();
};

}  // namespace kestrin

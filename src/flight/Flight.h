#pragma once
// The state of one simulated flight. Creating it makes the two pose holders "LastFlight" and
// "NextFlight" at the scene root; the creator calls Dispose when the flight ends.
#include "platform/Handle.h"
#include "platform/Math.h"
#include "platform/SceneObject.h"

namespace kestrin {

class Disc;
class World;

class Flight {
 public:
  explicit Flight(World& world);
  Flight();
  ~Flight();
  Flight(const Flight&) = delete;
  Flight& operator=(const Flight&) = delete;

  float Gravity = -9.8f;
  vec3 Velocity{0, 0, 1};
  vec3 Wind{0, 0, 0};
  int Spin = 1;
  float FlightScale = 0.45f;  // distance scale of the last step: the plastic's
  Handle<kestrin::Disc> Disc;
  Handle<SceneObject> Last;
  Handle<SceneObject> Next;

  // Null once the holders are gone (disposed, or destroyed with a parent).
  Transform* LastTransform() const { return Last ? &Last->GetTransform() : nullptr; }
  Transform* NextTransform() const { return Next ? &Next->GetTransform() : nullptr; }

  // Velocity relative to the air: only four fifths of the wind count.
  vec3 AggregateAirSpeed() const { return Velocity - 0.8f * Wind; }

  void Dispose();
};

}  // namespace kestrin

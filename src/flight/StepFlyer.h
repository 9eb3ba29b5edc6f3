#pragma once
// The step preview: puts its marker object where a wind-free flight of the current throw is
// after a chosen number of steps, with no collisions (the marker may pass through trees).
#include <memory>
#include <vector>

#include "flight/Flight.h"
#include "flight/Throw.h"
#include "platform/Component.h"
#include "platform/Handle.h"

namespace kestrin {

class StepFlyer : public Component {
 public:
  static constexpr int MaxSteps = 200;

  Handle<Throw> CurrentThrow;
  std::unique_ptr<kestrin::Flight> flight;
  Handle<SceneObject> throwingPoint;  // the release pose
  int CurrentStep = 0;
  int ThrowPowerModifier = 0;

  void Fly() { Fly(CurrentStep); }
  // Without a throw, a disc with its record or a release point nothing moves.
  void Fly(int step);
  // The same flight's positions, the release first and then one after each of `steps` steps:
  // what a disc card draws. Empty without a throw, a disc with its record or a release point.
  std::vector<vec3> Path(int steps);

 private:
  // Starts `flight` at the release; false when something it needs is missing.
  bool Launch();
};

}  // namespace kestrin

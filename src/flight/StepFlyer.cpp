/*
 * Flies a throw from the release point in one go, either to list its positions or to place the
 * marker. Path and Fly both begin with Launch, step the integrator, and dispose of the flight
 * before returning, so no flight state carries over between calls.
 */
#include "flight/StepFlyer.h"

#include <algorithm>

#include "flight/Disc.h"
#include "flight/FlightManager.h"
#include "platform/SceneObject.h"

namespace kestrin {

bool StepFlyer::Launch() {
  Throw* thrown = CurrentThrow.Get();
  SceneObject* release = throwingPoint.Get();
  Disc* disc = thrown ? thrown->Disc.Get() : nullptr;
  if (!thrown || !release || !disc || !disc->DiscData) return false;

  flight = std::make_unique<kestrin::Flight>(Object().GetWorld());
  flight->Disc = disc;
  flight->Wind = Vec3::Zero;
  flight->Spin = thrown->Spin();
  const Transform& from = release->GetTransform();
  // The same speed formula as in Flyer::Fly; if the two differ, the preview leaves the real path.
  flight->Velocity = from.Forward() * (thrown->AggregateThrowPower() + 0.5f * static_cast<float>(ThrowPowerModifier));
  flight->NextTransform()->SetPositionAndRotation(from.Position(), from.Rotation());
  // Without a step the last pose is the release itself, so the marker keeps its rotation.
  flight->LastTransform()->SetPositionAndRotation(from.Position(), from.Rotation());
  return true;
}

std::vector<vec3> StepFlyer::Path(int steps) {
  std::vector<vec3> path;
  if (!Launch()) return path;
  // A negative count takes no steps, so the release alone needs one slot.
  path.reserve(static_cast<size_t>(std::max(steps, 0)) + 1);
  path.push_back(flight->NextTransform()->Position());
  for (int i = 0; i < steps; ++i) {
    FlightManager::Fly(*flight);
    path.push_back(flight->NextTransform()->Position());
  }
  flight->Dispose();
  flight.reset();
  return path;
}

void StepFlyer::Fly(int step) {
  CurrentStep = step;
  if (!Launch()) return;
  for (int i = 0; i < step; ++i) FlightManager::Fly(*flight);

  const vec3 at = flight->NextTransform()->Position();
  // Only the last step's move, so the marker faces where the disc is heading at that step.
  const vec3 along = at - flight->LastTransform()->Position();
  Transform& marker = GetTransform();
  marker.SetPosition(at);
  marker.SetRotation(LookRotation(along, Vec3::Up, marker.Rotation()));
  flight->Dispose();
  flight.reset();
}

}  // namespace kestrin

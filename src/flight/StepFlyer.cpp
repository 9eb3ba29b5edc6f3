#include "flight/StepFlyer.h"

#include "flight/Disc.h"
#include "flight/FlightManager.h"
#include "platform/SceneObject.h"

namespace kestrin {

void StepFlyer::Fly(int step) {
  CurrentStep = step;
  Throw* thrown = CurrentThrow.Get();
  SceneObject* release = throwingPoint.Get();
  Disc* disc = thrown ? thrown->Disc.Get() : nullptr;
  if (!thrown || !release || !disc || !disc->DiscData) return;

  flight = std::make_unique<kestrin::Flight>(Object().GetWorld());
  flight->Disc = disc;
  flight->Wind = Vec3::Zero;
  flight->Spin = thrown->Spin();
  const Transform& from = release->GetTransform();
  flight->Velocity = from.Forward() * (thrown->AggregateThrowPower() + 0.5f * static_cast<float>(ThrowPowerModifier));
  flight->NextTransform()->SetPositionAndRotation(from.Position(), from.Rotation());
  // Without a step the last pose is the release itself, so the marker keeps its rotation.
  flight->LastTransform()->SetPositionAndRotation(from.Position(), from.Rotation());
  for (int i = 0; i < step; ++i) FlightManager::Fly(*flight);

  const vec3 at = flight->NextTransform()->Position();
  const vec3 along = at - flight->LastTransform()->Position();
  Transform& marker = GetTransform();
  marker.SetPosition(at);
  marker.SetRotation(LookRotation(along, Vec3::Up, marker.Rotation()));
  flight->Dispose();
  flight.reset();
}

}  // namespace kestrin

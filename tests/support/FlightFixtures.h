#pragma once
// Small fixtures shared by the flight tests: disc records, a thrown disc and a flat ground.
#include <memory>

#include "flight/Disc.h"
#include "flight/Flight.h"
#include "flight/Throw.h"
#include "platform/Physics.h"
#include "platform/World.h"

namespace kestrin::test {

inline std::shared_ptr<DiscData> MakeDisc(int speed, int glide, int turn, int fade, float weight = 174.0f,
                                          float condition = 1.0f, float stability = 1.0f, float distance = 0.42f) {
  auto d = std::make_shared<DiscData>();
  d->Speed = speed;
  d->Glide = glide;
  d->Turn = turn;
  d->Fade = fade;
  d->Weight = weight;
  d->Condition = condition;
  d->PlasticStabilityModifier = stability;
  d->PlasticDistanceModifier = distance;
  d->BaseColor = vec4(1, 0.5f, 0.25f, 1);
  return d;
}

// An object carrying only a Disc with `data`.
inline Disc* DiscObject(std::shared_ptr<DiscData> data, World& world = World::Get()) {
  SceneObject* o = world.CreateObject("DiscHolder");
  auto* disc = o->AddComponent<Disc>();
  disc->DiscData = std::move(data);
  return disc;
}

// A flight released at `position` with rotation `rotation` and speed `speed` along its nose.
inline std::unique_ptr<Flight> Release(Disc* disc, vec3 position, quat rotation, float speed, int spin = 1) {
  auto f = std::make_unique<Flight>();
  f->Disc = disc;
  f->Spin = spin;
  f->Velocity = (rotation * Vec3::Forward) * speed;
  f->NextTransform()->SetPositionAndRotation(position, rotation);
  return f;
}

// A flat "Ground" heightfield `size` units wide with its corner at (-size/2, height, -size/2).
inline SceneObject* FlatGround(float size, float height = 0.0f, int resolution = 33) {
  auto data = std::make_shared<HeightfieldData>();
  data->Resolution = resolution;
  data->Size = vec3(size, 1, size);
  data->Heights.assign(static_cast<size_t>(resolution * resolution), 0.0f);
  SceneObject* o = World::Get().CreateObject("Terrain");
  o->Tag = "Ground";
  o->GetTransform().SetPosition(vec3(-size / 2, height, -size / 2));
  o->AddComponent<HeightfieldCollider>(data);
  return o;
}

}  // namespace kestrin::test

/*
 * Runs a thrown disc from release to rest. Fly builds the Flight and takes its first step; after
 * that Tick may probe for a collision, may take one more step, and shows a blend of the flight's
 * last and next poses. A hit found by the probe changes the flight's velocity or ends the flight.
 * StopFlight frees `flight` and can be reached from inside Probe, so code after a probe or a
 * collision response must test `flight` again before using it.
 */
#include "flight/Flyer.h"

#include "flight/Disc.h"
#include "flight/FlightManager.h"
#include "flight/FlightSounds.h"
#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"

namespace kestrin {

namespace {
constexpr float kStoppageMove = 0.05f;
// The count must exceed this, so the 101st short move in a row ends the flight.
constexpr int kStoppageProbes = 100;
constexpr float kProbeOffset = 0.2f;
constexpr float kOverheadProbe = 1000.0f;
}  // namespace

Event<Flyer&>& Flyer::OnFlightStarted() {
  static Event<Flyer&> started;
  return started;
}

Event<Flyer&>& Flyer::OnFlightEnded() {
  static Event<Flyer&> ended;
  return ended;
}

void Flyer::Fly() {
  Throw* thrown = CurrentThrow.Get();
  auto* disc = GetComponent<Disc>();
  if (!thrown || !disc || !disc->DiscData) {
    Log::Warning("Flyer: a flight needs a throw and a disc with its record; nothing was thrown.");
    return;
  }
  if (flight) flight->Dispose();
  flight = std::make_unique<kestrin::Flight>(Object().GetWorld());
  flight->Disc = disc;
  flight->Wind = thrown->Wind;
  flight->Spin = thrown->Spin();
  Transform& own = GetTransform();
  flight->Velocity = own.Forward() * (thrown->AggregateThrowPower() + 0.5f * static_cast<float>(ThrowPowerModifier));
  flight->NextTransform()->SetPositionAndRotation(own.Position(), own.Rotation());
  // Taking the first step here makes the last pose the release and the next pose one step ahead,
  // so Tick has two poses to blend from its first frame.
  FlightManager::Fly(*flight);
  lastFlightPosition = flight->LastTransform()->Position();
  lastFlightRotation = flight->LastTransform()->Rotation();
  throwStartTicks = WallClock::Ticks();
  ReplayEvents.clear();
  ReplayEvents.push_back(ReplayEvent{0, lastFlightPosition, lastFlightRotation});
  IsInTheHole = false;
  HasHit = false;
  Flying = true;
  hitChains = false;
  OnFlightStarted().Raise(*this);
}

void Flyer::Update() { Tick(Time::DeltaTime()); }

void Flyer::Tick(float deltaTime) {
  if (!Flying) return;
  Transform& own = GetTransform();

  // 1. Collision probe, at most once per frame.
  currentCollisionDelta += deltaTime;
  // With the defaults this is 0.005 / 10 = 0.0005 s, far shorter than a usual frame, so in
  // practice a probe runs every frame; a long frame still gets only one.
  const float period = minimumCollisionDelta / CollisionSpeed;
  if (currentCollisionDelta >= period) {
    currentCollisionDelta -= period;
    if (!Colliding) Probe();
  }

  // 2. Step, at most once per frame, only while something lies below the disc.
  currentDelta += deltaTime;
  if (currentDelta >= minimumDelta) {
    currentDelta -= minimumDelta;
    if (Flying && flight) {
      RaycastHit below;
      // The ray starts 0.05 below the disc, so a disc closer to the ground than that misses it;
      // the second ray, from far overhead, tells this case from a column with no ground at all.
      if (Physics::Raycast(own.Position() - vec3(0, 0.05f, 0), Vec3::Down, below, Physics::Infinity, layerMask)) {
        FlightManager::Fly(*flight);
      } else {
        // Off the edge of the world the disc goes back over the last ground it had; just above
        // the ground it stays where it is.
        if (!Physics::Raycast(own.Position() + vec3(0, kOverheadProbe, 0), Vec3::Down, below, Physics::Infinity,
                              layerMask))
          own.SetPosition(lastFlightPosition);
        StopFlight();
      }
    }
  }

  // 3. Show the stepped pose and record it.
  if (flight && flight->LastTransform() && flight->NextTransform()) {
    // Saved before the disc moves: the next probe searches from here to the pose set below.
    lastFlightPosition = own.Position();
    lastFlightRotation = own.Rotation();
    // A first frame of 0.016 s against a step of 0.0001 leaves 0.0159 / 0.0001 = 159, clamped to
    // 1, so at usual frame rates the disc is shown at the next pose.
    const float t = minimumDelta > 0 ? Clamp01(currentDelta / minimumDelta) : 1.0f;
    Transform& l = *flight->LastTransform();
    Transform& n = *flight->NextTransform();
    const quat a = l.Rotation(), b = n.Rotation();
    // Normalised linear blend along the shorter arc.
    const float sign = glm::dot(a, b) < 0 ? -1.0f : 1.0f;
    const quat blended = Normalize(quat(a.w + (sign * b.w - a.w) * t, a.x + (sign * b.x - a.x) * t,
                                        a.y + (sign * b.y - a.y) * t, a.z + (sign * b.z - a.z) * t));
    own.SetPositionAndRotation(Lerp(l.Position(), n.Position(), t), blended);
    Record();
  }

  // 4. A disc that has all but stopped moving ends the flight.
  if (movementStoppageCount > kStoppageProbes) StopFlight();
}

void Flyer::Record() {
  const Transform& own = GetTransform();
  ReplayEvents.push_back(ReplayEvent{WallClock::Ticks() - throwStartTicks, own.Position(), own.Rotation()});
}

// Samples the pose before testing anything, so callers must put the disc in its resting pose
// first. A call after the flight has ended only adds another sample.
void Flyer::StopFlight() {
  Record();
  if (flight && Flying) {
    flight->Velocity = Vec3::Zero;
    Flying = false;
    flight->Dispose();
    flight.reset();
    OnFlightEnded().Raise(*this);
  }
}

void Flyer::KillWind() {
  if (flight) flight->Wind = vec3(0.01f, 0.01f, 0.01f);
}

void Flyer::OnDestroy() {
  const bool wasFlying = Flying && flight;
  if (flight) {
    flight->Dispose();
    flight.reset();
  }
  if (wasFlying) {
    Flying = false;
    OnFlightEnded().Raise(*this);
  }
}

void Flyer::Probe() {
  Transform& own = GetTransform();
  const vec3 move = own.Position() - lastFlightPosition;
  const float length = Magnitude(move);
  if (length < kStoppageMove)
    ++movementStoppageCount;
  else
    movementStoppageCount = 0;

  // Rays along a move of no length have no direction to look in.
  if (length > 0.0f) {
    // One ray starts ahead of the old position and one on each side, all parallel to the move and
    // as long as it, so the search is wider than the path of the centre.
    const vec3 origins[3] = {lastFlightPosition + kProbeOffset * own.Forward(),
                             lastFlightPosition - kProbeOffset * own.Right(),
                             lastFlightPosition + kProbeOffset * own.Right()};
    for (const vec3& origin : origins) {
      RaycastHit hit;
      if (Physics::Raycast(origin, move, hit, length, layerMask)) {
        DoCollisionEvent(hit);
        // One response per probe: with a trunk's factor of 0.3, a second ray on the same trunk
        // would cut the speed to 0.09 of what it was.
        break;
      }
    }
  }

  RaycastHit ground;
  if (Physics::Raycast(lastFlightPosition, Vec3::Down, ground, Physics::Infinity, layerMask)) {
    GroundPosition = ground.Point;
  } else {
    own.SetPosition(lastFlightPosition);
    StopFlight();
  }
}

int Flyer::HitSubMesh(const RaycastHit& hit) {
  auto* meshCollider = dynamic_cast<MeshCollider*>(hit.HitCollider);
  if (!meshCollider || !meshCollider->SharedMesh) return -1;
  const Mesh& mesh = *meshCollider->SharedMesh;
  const auto& all = mesh.Triangles();
  const int t = hit.TriangleIndex;
  // Triangle 2 uses entries 6 to 8, so the list needs at least 9; an index past the end counts as
  // no match.
  if (t < 0 || static_cast<size_t>(t) * 3 + 2 >= all.size()) return -1;
  const int a = all[static_cast<size_t>(t) * 3], b = all[static_cast<size_t>(t) * 3 + 1],
            c = all[static_cast<size_t>(t) * 3 + 2];
  int found = -1;
  for (int s = 0; s < mesh.SubMeshCount(); ++s) {
    const auto& list = mesh.SubMeshTriangles(s);
    for (size_t i = 0; i + 2 < list.size(); i += 3)
      if (list[i] == a && list[i + 1] == b && list[i + 2] == c) found = s;
  }
  return found;
}

quat Flyer::FaceAlong(vec3 direction, quat current) {
  if (Normalize(direction) == Vec3::Zero) return current;
  if (CanLookRotation(direction, Vec3::Up)) return LookRotation(direction, Vec3::Up, current);
  // Straight up or down: keep the nose's old heading as the new up.
  const vec3 hints[3] = {current * Vec3::Forward, current * Vec3::Up, Vec3::Forward};
  // For a level disc dropping straight down the first hint, its nose, is at right angles to the
  // path and is taken; the others serve when the nose itself points along the path.
  for (const vec3& hint : hints)
    if (CanLookRotation(direction, hint)) return LookRotation(direction, hint, current);
  return current;
}

void Flyer::DoCollisionEvent(const RaycastHit& hit) {
  HasHit = true;
  if (!Flying || !flight) {
    Colliding = false;
    return;
  }
  Colliding = true;
  Transform& own = GetTransform();
  const std::string& tag = hit.Tag();
  // Only tags with parts pay for the triangle search; -1 matches no part and yields the tag's
  // whole-surface response.
  const SurfaceResponse& r = SurfaceResponses::For(tag, SurfaceResponses::ByPart(tag) ? HitSubMesh(hit) : -1);

  if (r.Sound && !(r.SoundOnce && hitChains)) {
    FlightSounds::Play(*r.Sound);
    if (r.SoundOnce) hitChains = true;
  }
  if (r.StillAir) KillWind();
  if (r.Rest == HitRest::InBasket) {
    if (Magnitude(flight->Velocity) < r.RestBelowSpeed) {
      // Flag and pose are set before StopFlight, which records the pose and raises the end event.
      IsInTheHole = true;
      own.SetRotation(FromToRotation(Vec3::Up, hit.Normal));
      own.SetPosition(own.Position() - vec3(0, 0.2f, 0));
      StopFlight();
    }
  } else if (r.Rest == HitRest::OnGround) {
    // Just above the ground below the last pose, so the disc skips along instead of sinking.
    RaycastHit below;
    // Starting 2 above the last pose lets the downward ray find the ground even when that pose is
    // slightly below it.
    const vec3 from =
        (flight->LastTransform() ? flight->LastTransform()->Position() : lastFlightPosition) + vec3(0, 2, 0);
    if (Physics::Raycast(from, Vec3::Down, below, 100.0f, layerMask)) own.SetPosition(below.Point + vec3(0, 0.1f, 0));
    if (Magnitude(flight->Velocity) < r.RestBelowSpeed) {
      own.SetRotation(FromToRotation(Vec3::Up, hit.Normal));
      StopFlight();
    }
  }
  const float factor = r.Factor;
  const bool redirect = r.Redirect, drop = r.Drop;

  if (Flying && flight) {
    const vec3 v = flight->Velocity;
    const float speed = Magnitude(v);
    vec3 direction = Normalize(v);
    if (redirect) direction = drop ? Vec3::Down : Normalize(Reflect(Normalize(v), hit.Normal));
    // A trunk hit at speed 20 leaves 20 * 0.3 = 6; foliage leaves 19 and keeps the direction.
    flight->Velocity = direction * factor * speed;
    if (redirect) {
      // Level, nose along the new path: the next step starts with no angle of attack or bank.
      own.SetRotation(FaceAlong(direction, own.Rotation()));
      // The next step starts from this pose and Tick blends towards it, so turning only the disc
      // itself would be undone.
      if (Transform* next = flight->NextTransform()) next->SetRotation(FaceAlong(direction, next->Rotation()));
    }
  }
  Colliding = false;
}

}  // namespace kestrin

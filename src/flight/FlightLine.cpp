/*
 * Draws a ribbon along the path the current throw would take and marks where it would land. While
 * Active and not StaticLine, Update calls UpdateLine once more than updatePeriod has passed.
 * UpdateLine flies a temporary Flight from the hand, collects its points in the hand's frame,
 * looks for a landing with raycasts and refills the mesh that Start gave to the filter. The
 * landing found is kept, so Activate can show the marker again without a new flight.
 */
#include "flight/FlightLine.h"

#include "flight/Disc.h"
#include "flight/FlightManager.h"
#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/render/MeshRenderer.h"

namespace kestrin {

void FlightLine::Start() {
  if (!mesh) mesh = std::make_shared<Mesh>();
  if (auto* filter = GetComponent<MeshFilter>()) filter->SharedMesh = mesh;
}

void FlightLine::ShowRenderer(bool on) {
  if (auto* renderer = GetComponent<MeshRenderer>()) renderer->SetEnabled(on);
}

void FlightLine::Activate() {
  Active = true;
  ShowRenderer(true);
  if (SceneObject* marker = LandingMarker.Get()) marker->SetActive(hasLanding);
}

void FlightLine::Deactivate() {
  Active = false;
  ShowRenderer(false);
  if (SceneObject* marker = LandingMarker.Get()) marker->SetActive(false);
}

// The path is in the hand's frame and is turned into world space here for the raycasts. `from` is
// the end point of the first segment tested and must be at least 1.
bool FlightLine::FindLanding(const Transform& hand, const std::vector<vec3>& path, size_t from) {
  const vec3 origin = hand.Position();
  const quat rotation = hand.Rotation();
  for (size_t i = from; i < path.size(); ++i) {
    const vec3 a = origin + rotation * path[i - 1], b = origin + rotation * path[i];
    const vec3 step = b - a;
    const float length = Magnitude(step);
    // Skips steps too short to give a direction; the negated test catches NaN as well.
    if (!(length > 1e-5f)) continue;
    RaycastHit hit;
    // The ray is as long as the step, so a hit lies on the path itself and the first one found is
    // the earliest.
    if (Physics::Raycast(a, step / length, hit, length, LandingMask)) {
      landing = hit.Point;
      hasLanding = true;
      return true;
    }
  }
  return false;
}

void FlightLine::PlaceLandingMarker() {
  if (SceneObject* marker = LandingMarker.Get()) {
    if (hasLanding) marker->GetTransform().SetPosition(landing);
    marker->SetActive(hasLanding && Active);
  }
}

void FlightLine::SetColor(Color color) {
  LineColor = color;
  // The disc's own alpha is ignored in favour of Opacity.
  if (ThrowPreviewMaterial) ThrowPreviewMaterial->SetColor(Color(color.r, color.g, color.b, Opacity));
}

void FlightLine::Update() {
  if (!Active) return;
  timeSinceLastUpdate += Time::DeltaTime();
  if (timeSinceLastUpdate > updatePeriod && !StaticLine) {
    UpdateLine();
    timeSinceLastUpdate = 0;
  }
}

void FlightLine::UpdateLine() {
  Throw* thrown = CurrentThrow.Get();
  Disc* disc = thrown ? thrown->Disc.Get() : nullptr;
  SceneObject* hand = Hand.Get();
  if (!thrown || !disc || !disc->DiscData || !hand) return;
  if (!mesh) mesh = std::make_shared<Mesh>();

  const vec4 base = disc->DiscData->BaseColor;
  SetColor(Color(base.r, base.g, base.b, base.a).Linear());

  const int count = lineLength;
  if (count < 3) {
    // Too short for a single segment: an empty ribbon.
    mesh->Clear();
    return;
  }
  const size_t n = static_cast<size_t>(count);

  flight = std::make_unique<kestrin::Flight>(Object().GetWorld());
  flight->Disc = disc;
  flight->Wind = Vec3::Zero;
  flight->Spin = thrown->Spin();
  Transform& handPose = hand->GetTransform();
  flight->Velocity =
      handPose.Forward() * (thrown->AggregateThrowPower() + 0.5f * static_cast<float>(ThrowPowerModifier));
  Transform& next = *flight->NextTransform();
  // With the holder at the hand's origin, its local position is the offset from the hand that the
  // ribbon needs.
  next.SetParent(&handPose, false);
  next.SetLocalPosition(Vec3::Zero);
  next.SetLocalRotation(QuatIdentity);

  points.assign(n, Vec3::Zero);
  sides.assign(n, Vec3::Zero);
  // Point 0 stays at the hand and the last point stays unset: with n = 5, three steps fill points
  // 1 to 3.
  for (size_t i = 1; i + 1 < n; ++i) {
    FlightManager::Fly(*flight);
    points[i] = next.LocalPosition();
    // The right axis in the holder's own frame: the ribbon never twists with the bank.
    sides[i] = Vec3::Right;
  }
  // The first stretch leaves the hand: anything there is the thrower's own figure or the tee.
  // The ribbon's last point is never set, so the search stops before it.
  hasLanding = false;
  // With the unset last point left in, the search would also test a segment running back to the
  // hand.
  const std::vector<vec3> ribbon(points.begin(), points.end() - 1);
  if (!FindLanding(handPose, ribbon, 3)) {
    // The same flight goes on from the ribbon's last point, so no gap is left between the two
    // searches. The ribbon has used count - 2 steps, hence the loop's start; ribbon and extension
    // together stay within LandingSteps unless the ribbon alone is longer.
    std::vector<vec3> beyond{ribbon.back()};
    for (int i = count - 2; i < LandingSteps; ++i) {
      FlightManager::Fly(*flight);
      beyond.push_back(next.LocalPosition());
    }
    FindLanding(handPose, beyond, 1);
  }
  flight->Dispose();
  flight.reset();

  std::vector<vec3> vertices(4 * n, Vec3::Zero);
  std::vector<vec2> uvs(4 * n, vec2(0, 0));
  // Two layers of 2n vertices each, the upper first. Entries that the loop doesn't reach stay 0
  // and form triangles without area, which don't show.
  std::vector<int> triangles(12 * n - 12, 0);
  const float half = Width / 2.0f;
  const vec3 down(0, -0.01f, 0);
  const int L = count;
  for (int i = 1; i <= L - 2; ++i) {
    const vec3 p = points[static_cast<size_t>(i)], s = sides[static_cast<size_t>(i)];
    // Each point owns a left and right vertex per layer: with L = 5 and i = 2 the upper pair
    // starts at 4 and the lower at 14.
    const int top = 2 * i, bottom = 2 * L + 2 * i;
    vertices[top] = p - half * s;
    vertices[top + 1] = p + half * s;
    vertices[bottom] = p - half * s + down;
    vertices[bottom + 1] = p + half * s + down;
    for (int k : {top, top + 1, bottom, bottom + 1}) uvs[k] = vec2(vertices[k].x, vertices[k].z);
    // A quad joins a point to the one before it, so the first starts at point 1; point 0 has no
    // side vector and would have no width.
    if (i >= 2) {
      const int s0 = 2 * i - 2, t = 6 * (i - 1);
      const int upper[6] = {s0, s0 + 2, s0 + 1, s0 + 2, s0 + 3, s0 + 1};
      const int b = 2 * L + s0;
      // The lower layer winds the other way so the ribbon shows from above and below.
      const int lower[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
      for (int k = 0; k < 6; ++k) {
        triangles[t + k] = upper[k];
        triangles[t + 6 * L + k] = lower[k];
      }
    }
  }
  mesh->Clear();
  mesh->Vertices = std::move(vertices);
  mesh->Uvs = std::move(uvs);
  mesh->SetTriangles(std::move(triangles));
  mesh->RecalculateBounds();
  mesh->RecalculateNormals();
  PlaceLandingMarker();
}

}  // namespace kestrin

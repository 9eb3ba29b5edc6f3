/*
 * Turns a disc record into a small picture of its flight. Image is the way in: it builds a key
 * from the numbers that shape the flight, looks it up in a static map and, on a miss, runs Compute
 * and hands the track to Draw. Compute needs a world, since it sets up a temporary rig there for
 * StepFlyer to fly; Draw works on points and pixels alone. PreviewDisc supplies a complete disc
 * where there is only a mold and a plastic.
 */
#include "equipment/FlightPath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "flight/Disc.h"
#include "flight/FlightManager.h"
#include "flight/StepFlyer.h"
#include "flight/Throw.h"
#include "platform/SceneObject.h"
#include "platform/World.h"

namespace kestrin {

namespace {
// Enough for every mold and condition; beyond it the oldest images are simply made again.
constexpr size_t kImageCacheSize = 256;
}  // namespace

std::vector<vec2> FlightPath::Compute(World& world, const DiscData& disc) {
  // A rig of its own, as the hole scene's step preview has: the thrower with the throw, the
  // disc and the release point.
  SceneObject* rig = world.CreateObject("FlightPathRig");
  // The release point and the disc hang under the rig, so destroying the rig takes them along.
  SceneObject* release = world.CreateObject("FlightPathRelease", &rig->GetTransform());
  release->GetTransform().SetPositionAndRotation(vec3(0, ReleaseHeight, 0), Euler(ReleasePitch, 0, 0));
  SceneObject* discObject = world.CreateObject("FlightPathDisc", &rig->GetTransform());
  auto* discComponent = discObject->AddComponent<Disc>();
  // The flight gets its own copy of the record, so the caller's disc stays as it was.
  discComponent->DiscData = std::make_shared<DiscData>(disc);
  auto* thrown = rig->AddComponent<Throw>();
  thrown->Disc = discComponent;
  thrown->ThrowPower = FlightManager::Tuning.MaxThrowPower;
  thrown->ThrowScale = ThrowScale::Drive;
  thrown->ThrowPace = ThrowPace::Power;
  thrown->ThrowType = ThrowType::Backhand;
  thrown->ThrowHand = ThrowHand::Right;
  auto* flyer = rig->AddComponent<StepFlyer>();
  flyer->CurrentThrow = thrown;
  flyer->throwingPoint = release;
  std::vector<vec3> steps = flyer->Path(MaxSteps);
  world.Destroy(rig);

  std::vector<vec2> track;
  for (size_t i = 0; i < steps.size(); ++i) {
    const vec3 p = steps[i];
    // The first point is kept whatever its height, so steps[i - 1] below exists. A flight still in
    // the air after MaxSteps ends at its last step, with no ground point.
    if (p.y > 0 || i == 0) {
      track.emplace_back(p.x, p.z);
      continue;
    }
    // Cut the last step where it meets the ground.
    const vec3 a = steps[i - 1];
    // The share of the step flown above ground: from 0.6 down to -0.2 it is 0.6 / 0.8 = 0.75. If
    // the step doesn't descend, 1 keeps the whole step and avoids a division by zero.
    const float t = a.y > p.y ? a.y / (a.y - p.y) : 1.0f;
    track.emplace_back(a.x + (p.x - a.x) * t, a.z + (p.z - a.z) * t);
    break;
  }
  return track;
}

DiscData FlightPath::PreviewDisc(const MoldData& mold, const PlasticTypeData& plastic) {
  DiscData disc;
  // Assigning through the base type copies just the mold's part of the record.
  static_cast<MoldData&>(disc) = mold;
  disc.Description = mold.MoldDescription;
  disc.PlasticTypeId = plastic.PlasticTypeId;
  disc.PlasticType = plastic.PlasticType;
  disc.PlasticValueModifier = plastic.ValueModifier;
  disc.PlasticStabilityModifier = plastic.StabilityModifier;
  disc.PlasticWearModifier = plastic.WearModifier;
  disc.PlasticDistanceModifier = plastic.DistanceModifier;
  disc.Weight = 170;  // the middle of a new disc's weights
  disc.Condition = 1;
  disc.BaseColor = vec4(1);
  return disc;
}

// Names and colours are left out, so different molds with equal numbers share an image; a further
// field that changes the flight has to be added here, or discs would show each other's paths. Nine
// significant digits keep any two 32-bit floats apart.
std::string FlightPath::Key(const DiscData& d) {
  char key[160];
  std::snprintf(key, sizeof key, "%d/%d/%d/%d/%.9g/%.9g/%.9g/%.9g", d.Speed, d.Glide, d.Turn, d.Fade, d.Weight,
                d.Condition, d.PlasticStabilityModifier, d.PlasticDistanceModifier);
  return key;
}

std::shared_ptr<const Texture> FlightPath::Image(World& world, const DiscData& disc) {
  const std::string key = Key(disc);
  if (auto found = images.find(key); found != images.end()) return found->second;
  // A full map is emptied completely, not entry by entry. Whoever still holds an image keeps it
  // alive through the shared pointer.
  if (images.size() >= kImageCacheSize) images.clear();
  std::shared_ptr<const Texture> image = Draw(Compute(world, disc));
  images.emplace(key, image);
  return image;
}

std::shared_ptr<Texture> FlightPath::Draw(const std::vector<vec2>& path, int width, int height, float reach) {
  auto image = std::make_shared<Texture>(width, height, Color(1, 1, 1, 0));
  image->Name = "FlightPath";
  image->Wrap = TextureWrap::Clamp;
  // Four pixels stay free at the bottom and the top. The default size gives 192 / 140, about 1.37
  // pixels per unit on both axes, so 100 units forward ends near row 141.
  const float pixelsPerUnit = static_cast<float>(image->Height() - 8) / reach;
  const float originX = image->Width() * 0.5f, originY = 4;
  auto toPixel = [&](vec2 p) { return vec2(originX + p.x * pixelsPerUnit, originY + p.y * pixelsPerUnit); };

  std::vector<float> alpha(static_cast<size_t>(image->Width()) * image->Height(), 0.0f);
  auto blend = [&](int x, int y, float a) {
    // Marks and brush may run over the edge; whatever falls outside is dropped here.
    if (x < 0 || y < 0 || x >= image->Width() || y >= image->Height()) return;
    float& cell = alpha[static_cast<size_t>(y) * image->Width() + x];
    // The stronger value wins instead of adding up, so overlapping stamps keep the line's soft
    // edge.
    cell = std::max(cell, a);
  };
  // Distance marks every 25 units, faint, so the eye can measure a path against another.
  for (float d = 25; d < reach; d += 25) {
    const int y = static_cast<int>(std::lround(originY + d * pixelsPerUnit));
    for (int x = 0; x < image->Width(); x += 2) blend(x, y, 0.22f);
  }
  for (int y = 0; y < image->Height(); y += 2) blend(static_cast<int>(originX), y, 0.12f);

  // A soft round brush stamped along each segment.
  const float radius = 1.8f;
  auto stamp = [&](vec2 c, float r) {
    for (int y = static_cast<int>(std::floor(c.y - r - 1)); y <= static_cast<int>(std::ceil(c.y + r + 1)); ++y)
      for (int x = static_cast<int>(std::floor(c.x - r - 1)); x <= static_cast<int>(std::ceil(c.x + r + 1)); ++x) {
        const float d = glm::length(vec2(x + 0.5f, y + 0.5f) - c);
        // Coverage falls from 1 to 0 over one pixel around the radius: with r = 1.8 it is 1 at
        // distance 1.3, 0.5 at 1.8 and 0 at 2.3.
        blend(x, y, std::clamp(r + 0.5f - d, 0.0f, 1.0f));
      }
  };
  for (size_t i = 1; i < path.size(); ++i) {
    const vec2 a = toPixel(path[i - 1]), b = toPixel(path[i]);
    // Stamps lie at most half a pixel apart: a segment of 3.2 pixels gets 7 pieces. At least one
    // piece avoids dividing by zero when two points coincide.
    const int pieces = std::max(1, static_cast<int>(std::ceil(glm::length(b - a) * 2)));
    for (int k = 0; k <= pieces; ++k) stamp(a + (b - a) * (static_cast<float>(k) / pieces), radius);
  }
  if (!path.empty()) stamp(toPixel(path.back()), radius * 2.2f);  // where it lands

  for (int y = 0; y < image->Height(); ++y)
    for (int x = 0; x < image->Width(); ++x)
      image->SetPixel(x, y, Color(1, 1, 1, alpha[static_cast<size_t>(y) * image->Width() + x]));
  image->Apply();
  return image;
}

}  // namespace kestrin

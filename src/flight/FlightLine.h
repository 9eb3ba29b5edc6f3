#pragma once
// The predicted path before a throw: a thin two-sided ribbon in the disc's colour, built from
// a wind-free flight of the current throw run from the hand, in the hand's frame. Collisions
// are not simulated, so the ribbon passes through trees and terrain.
#include <memory>
#include <vector>

#include "flight/Flight.h"
#include "flight/Throw.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/Mesh.h"
#include "platform/Physics.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"

namespace kestrin {

class FlightLine : public Component {
 public:
  Handle<Throw> CurrentThrow;
  std::shared_ptr<Material> ThrowPreviewMaterial;
  float Width = 0.2f;
  bool StaticLine = true;
  Color LineColor;
  float Opacity = 0.1f;
  int lineLength = 300;
  float updatePeriod = 0.01f;
  float timeSinceLastUpdate = 0;
  std::shared_ptr<Mesh> mesh;
  Handle<SceneObject> Hand;
  bool Active = false;
  int ThrowPowerModifier = 0;
  std::unique_ptr<kestrin::Flight> flight;
  // Where the predicted path first meets something solid, marked on the ground so that the end
  // of a thin line reads from behind the thrower (the path itself does not collide). A long
  // drive is still in the air where the ribbon ends, so the search flies on past it (without
  // drawing) for up to LandingSteps steps in all.
  Handle<SceneObject> LandingMarker;
  LayerMask LandingMask = Layers::All;
  int LandingSteps = 1800;

  void Activate();
  void Deactivate();
  void SetColor(Color color);
  // Rebuilds the ribbon; without a throw, a disc with its record or a hand the old one stays.
  void UpdateLine();
  // The last built path, in the hand's frame at the time of the build (as the ribbon is drawn).
  const std::vector<vec3>& Points() const { return points; }
  // The first point of the last built path, in the world, where it meets a collider of
  // LandingMask; false when it meets none.
  bool Landing(vec3& point) const {
    point = landing;
    return hasLanding;
  }

  void Start() override;
  void Update() override;

 private:
  void ShowRenderer(bool on);
  // Whether a segment of `path` (points in the hand's frame) from index `from` on meets a
  // collider; the first such point becomes the landing.
  bool FindLanding(const Transform& hand, const std::vector<vec3>& path, size_t from);
  void PlaceLandingMarker();
  bool hasLanding = false;
  vec3 landing{0, 0, 0};
  std::vector<vec3> points;
  std::vector<vec3> sides;
};

}  // namespace kestrin

#pragma once
// Object templates of the flight: the thrown disc, the basket with its tagged parts, and the
// tree colliders lent to trees near the disc.
#include <memory>

namespace kestrin {

class Mesh;

// Registers "Disc", "Basket", "Tree0Collider", "Tree1Collider" and "Tree2Collider".
void RegisterFlightTemplates();

// A closed many-sided cylinder around the y axis from `bottom` to `top`, every face looking
// outwards, appended to `mesh` as sub-mesh `subMesh`.
void AppendCylinder(Mesh& mesh, int subMesh, float radius, float bottom, float top, int sides = 12);
// The same cylinder as a mesh of its own, normals and bounds made.
std::shared_ptr<Mesh> CylinderMesh(float radius, float bottom, float top, int sides = 16);

// Basket proportions, in units from the basket's foot.
struct BasketShape {
  static constexpr float PoleRadius = 0.03f, PoleTop = 1.36f;
  static constexpr float TrayRadius = 0.34f, TrayBottom = 0.48f, TrayTop = 0.68f;
  static constexpr float ChainsBottom = 0.72f, ChainsTop = 1.3f;
  static constexpr float OuterChainsRadius = 0.3f, InnerChainsRadius = 0.1f;
  static constexpr float BandRadius = 0.32f, BandTop = 1.38f;
  static constexpr float FocusHeight = 0.95f;
};

}  // namespace kestrin

/*
 * Builds the flight's meshes out of closed cylinders and registers the factories that make the
 * disc, the basket and the tree colliders. The shapes all go through AppendCylinder, which adds to
 * one sub-mesh and leaves normals and bounds to its caller. Meshes are built once and shared
 * between copies, through function statics for disc and basket and a captured pointer for trees.
 * Basket parts and trees get just colliders and tags here, while the disc also gets a renderer.
 */
#include "scene/FlightTemplates.h"

#include <cmath>
#include <string>

#include "cameras/MinimumScreenSize.h"
#include "flight/Disc.h"
#include "flight/Flyer.h"
#include "holegen/Basket.h"
#include "platform/Mesh.h"
#include "platform/Physics.h"
#include "platform/World.h"
#include "platform/render/MeshRenderer.h"

namespace kestrin {

// Adds 2 * sides + 2 vertices and 4 * sides triangles: bottom and top rim points alternate, and
// the two cap centres come last. With 24 sides that is 50 vertices and 96 triangles. Fewer than 3
// sides are raised to 3, the least that encloses a volume.
void AppendCylinder(Mesh& mesh, int subMesh, float radius, float bottom, float top, int sides) {
  sides = std::max(sides, 3);
  const int first = static_cast<int>(mesh.Vertices.size());
  for (int i = 0; i < sides; ++i) {
    const float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(sides);
    const float x = radius * std::cos(a), z = radius * std::sin(a);
    mesh.Vertices.push_back({x, bottom, z});
    mesh.Vertices.push_back({x, top, z});
  }
  const int bottomCentre = static_cast<int>(mesh.Vertices.size());
  mesh.Vertices.push_back({0, bottom, 0});
  mesh.Vertices.push_back({0, top, 0});
  const int topCentre = bottomCentre + 1;

  // Starts from the sub-mesh's present triangles, so a second cylinder on the same sub-mesh joins
  // the first instead of replacing it.
  std::vector<int> list(mesh.SubMeshTriangles(subMesh));
  // Every triangle is turned so that its face normal points away from the axis.
  auto add = [&](int a, int b, int c, vec3 outward) {
    // Swapping two corners reverses the cross product, so callers of add need not care about the
    // order they pass.
    const vec3 n = glm::cross(mesh.Vertices[b] - mesh.Vertices[a], mesh.Vertices[c] - mesh.Vertices[a]);
    if (glm::dot(n, outward) < 0) std::swap(b, c);
    list.insert(list.end(), {a, b, c});
  };
  for (int i = 0; i < sides; ++i) {
    // Wraps the last side round to the first: with 8 sides, side 7 joins points 7 and 0.
    const int j = (i + 1) % sides;
    const int b0 = first + 2 * i, t0 = b0 + 1, b1 = first + 2 * j, t1 = b1 + 1;
    const vec3 out = (mesh.Vertices[b0] + mesh.Vertices[b1]) * 0.5f;
    const vec3 radial(out.x, 0, out.z);
    add(b0, t0, t1, radial);
    add(b0, t1, b1, radial);
    add(bottomCentre, b0, b1, Vec3::Down);
    add(topCentre, t0, t1, Vec3::Up);
  }
  mesh.SetTriangles(subMesh, std::move(list));
}

std::shared_ptr<Mesh> CylinderMesh(float radius, float bottom, float top, int sides) {
  auto mesh = std::make_shared<Mesh>();
  AppendCylinder(*mesh, 0, radius, bottom, top, sides);
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

namespace {

SceneObject* Part(World& world, SceneObject* parent, const std::string& name, const std::string& tag,
                  std::shared_ptr<Mesh> mesh) {
  // Name and tag are separate because parts can share a tag: the pole and the band are both
  // "Metal".
  SceneObject* o = world.CreateObject(name, &parent->GetTransform());
  o->Tag = tag;
  o->AddComponent<MeshCollider>(std::move(mesh));
  return o;
}

SceneObject* MakeDisc(World& world) {
  static const std::shared_ptr<Mesh> discMesh = CylinderMesh(0.105f, -0.01f, 0.01f, 24);
  SceneObject* root = world.CreateObject("Disc");
  root->Tag = "Disc";
  SceneObject* model = world.CreateObject("DiscModel", &root->GetTransform());
  model->AddComponent<MeshFilter>()->SharedMesh = discMesh;
  auto* renderer = model->AddComponent<MeshRenderer>();
  // Made anew for each disc, unlike the shared mesh, so a change to one disc's material leaves the
  // others alone.
  renderer->SetMaterial(std::make_shared<Material>("DiscMaterial"));
  model->AddComponent<MinimumScreenSize>()->Radius = 0.105f;  // the mesh's radius
  auto* disc = root->AddComponent<Disc>();
  disc->DiscModel = model;
  root->AddComponent<Flyer>();
  return root;
}

SceneObject* MakeBasket(World& world) {
  using S = BasketShape;
  static const auto pole = CylinderMesh(S::PoleRadius, 0.0f, S::PoleTop, 8);
  static const auto tray = CylinderMesh(S::TrayRadius, S::TrayBottom, S::TrayTop, 20);
  static const auto outer = CylinderMesh(S::OuterChainsRadius, S::ChainsBottom, S::ChainsTop, 16);
  // Same height as the outer chains but a radius of 0.1 against 0.3, so it lies wholly inside them
  // and a disc coming from the side meets the outer cylinder first.
  static const auto inner = CylinderMesh(S::InnerChainsRadius, S::ChainsBottom, S::ChainsTop, 10);
  static const auto band = CylinderMesh(S::BandRadius, S::ChainsTop, S::BandTop, 20);
  SceneObject* root = world.CreateObject("Basket");
  Part(world, root, "Pole", "Metal", pole);
  Part(world, root, "Tray", "BasketCatcher", tray);
  Part(world, root, "ChainsOuter", "ChainsOuter", outer);
  Part(world, root, "ChainsInner", "ChainsInner", inner);
  Part(world, root, "Band", "Metal", band);
  SceneObject* focus = world.CreateObject("Focus", &root->GetTransform());
  focus->GetTransform().SetLocalPosition({0, S::FocusHeight, 0});
  root->AddComponent<Basket>()->Focus = focus;
  return root;
}

// A tree collider: trunk and crown as separate sub-meshes, in the order the tag names.
struct TreeShape {
  float trunkRadius, trunkTop, crownRadius, crownBottom, crownTop;
  bool crownFirst;  // "OppositeTree": crown is sub-mesh 0
};

std::shared_ptr<Mesh> TreeMesh(const TreeShape& t) {
  auto mesh = std::make_shared<Mesh>();
  const int trunk = t.crownFirst ? 1 : 0, crown = t.crownFirst ? 0 : 1;
  // Both sub-meshes must exist before the calls below, since the trunk or the crown goes into
  // number 1.
  mesh->SetSubMeshCount(2);
  AppendCylinder(*mesh, trunk, t.trunkRadius, 0.0f, t.trunkTop, 8);
  AppendCylinder(*mesh, crown, t.crownRadius, t.crownBottom, t.crownTop, 12);
  mesh->RecalculateNormals();
  mesh->RecalculateBounds();
  return mesh;
}

Templates::Factory TreeFactory(TreeShape shape) {
  // One mesh for every pooled copy of the template.
  std::shared_ptr<const Mesh> mesh = TreeMesh(shape);
  // Tag and sub-mesh order come from the same flag and must stay in step, or trunk and crown would
  // be taken for each other.
  const std::string tag = shape.crownFirst ? "OppositeTree" : "Tree";
  return [mesh, tag](World& world) {
    SceneObject* o = world.CreateObject("TreeCollider");
    o->Tag = tag;
    o->AddComponent<MeshCollider>(mesh);
    return o;
  };
}

}  // namespace

void RegisterFlightTemplates() {
  Templates::Register("Disc", MakeDisc);
  Templates::Register("Basket", MakeBasket);
  // A broad leafy tree, a tall conifer (crown listed first) and a small tree.
  Templates::Register("Tree0Collider", TreeFactory({0.35f, 9.0f, 3.0f, 3.0f, 10.0f, false}));
  // The trunk's top at 12 stands 0.5 above the crown's 11.5; on the other two trees the crown
  // covers the trunk's top.
  Templates::Register("Tree1Collider", TreeFactory({0.3f, 12.0f, 2.2f, 1.5f, 11.5f, true}));
  Templates::Register("Tree2Collider", TreeFactory({0.2f, 5.0f, 1.6f, 2.0f, 6.0f, false}));
}

}  // namespace kestrin

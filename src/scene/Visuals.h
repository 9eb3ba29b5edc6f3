#pragma once
// The game's procedural models and ground textures: low-poly trees of the three kinds, the tee
// pad and sign, the chain basket, the four disc molds, the thrower figure and the water plane.
// Every model winds its triangles clockwise seen from outside (the game's front faces).
#include <memory>
#include <string>

#include "platform/Math.h"
#include "platform/Mesh.h"
#include "platform/render/Color.h"
#include "platform/render/RenderAssets.h"

namespace kestrin {

class SceneObject;
class World;

// Appends flat-shaded shapes to a mesh, each in its own sub-mesh slot and vertex colour.
class MeshBuilder {
 public:
  explicit MeshBuilder(int subMeshes = 1) : triangles(subMeshes) {}
  // Everything added goes through this transform until the next call.
  void SetTransform(const mat4& m) { transform = m; }
  void SetSubMesh(int index);
  void SetColor(Color c) { color = c; }

  void Triangle(vec3 a, vec3 b, vec3 c);      // clockwise seen from the front
  void Quad(vec3 a, vec3 b, vec3 c, vec3 d);  // a b c d clockwise
  void Box(vec3 centre, vec3 size);
  // A frustum along +y from `base`: radius r0 at the bottom, r1 at height h; caps optional.
  void Cylinder(vec3 base, float r0, float r1, float h, int sides, bool caps = true);
  // A low-poly ball (two rings of latitude) of radii (rx, ry, rz).
  void Ball(vec3 centre, vec3 radii, int sides = 7);
  // A solid of revolution around +y through points (radius, height) listed from the top
  // centre outwards and down; closed when the profile starts and ends on the axis.
  void Lathe(const std::vector<vec2>& profile, int sides);

  std::shared_ptr<Mesh> Build() const;

 private:
  mat4 transform{1};
  Color color = Color::White();
  int current = 0;
  std::vector<vec3> vertices;
  std::vector<vec3> normals;
  std::vector<vec4> colors;
  std::vector<std::vector<int>> triangles;
};

namespace Visuals {

// Registers the procedural ground textures and tree models with the render assets (by name
// keyword: "pine", "palm", "cactus", "dead", "birch", "bush" ..., "grass", "rock", "sand",
// "snow", "dirt", "mud", "ice" ...). Safe to call more than once.
void Register();

// Ground texture for a keyword name (falls back to a grass tone).
std::shared_ptr<Texture> GroundTexture(const std::string& name);
// Tree model for a prototype name; `kind` (0..2) picks a shape when the name says nothing.
// Sub-mesh 0 is the trunk, sub-mesh 1 the foliage.
std::shared_ptr<Model> TreeModel(const std::string& name, int kind);

std::shared_ptr<Model> TeePadModel();
std::shared_ptr<Model> TeeSignModel();
// The chain basket: sub-meshes metal (pole, tray, top band), chains, the coloured band.
std::shared_ptr<Model> BasketModel(Color band = Color::Bytes(230, 200, 40));
// Disc mesh by mold type: 0 putter (blunt, deep), 1 midrange, 2 fairway, 3 driver (sharp rim).
// Radius about 0.105 units; white, tinted by the material.
std::shared_ptr<Mesh> DiscMesh(int moldType);
// A flat plane of size x size, centred, at height 0.
std::shared_ptr<Mesh> PlaneMesh(float size, int cells = 8);

// Gives `object` (or a new child named `childName` when not empty) a mesh filter and renderer.
SceneObject* AttachModel(SceneObject* object, const std::shared_ptr<Model>& model, const std::string& childName = "");

// The thrower figure: body with legs, torso and head; an arm object tilting at the shoulder;
// a hand object at the arm's end; and a held disc in the hand. Returns the root.
struct ThrowerParts {
  SceneObject* Root = nullptr;
  SceneObject* Arm = nullptr;
  SceneObject* Hand = nullptr;
  SceneObject* HeldDisc = nullptr;
};
ThrowerParts BuildThrower(World& world, Color shirt = Color::Bytes(40, 90, 170),
                          Color discColor = Color::Bytes(230, 60, 40));

}  // namespace Visuals

}  // namespace kestrin

/*
 * Makes low-poly meshes and small noise textures from numbers in code. The model makers share one
 * path: a MeshBuilder holds a current transform, colour and sub-mesh, its shapes reduce to
 * Triangle, and Build copies the result into a Mesh. That state is baked into the vertices as they
 * are added and stays in force for later shapes, so set it before a shape and reset it after.
 * Models pair sub-meshes with materials by index, so both orders must change together. Register
 * connects the texture and tree makers to lookups by name, and AttachModel puts a finished model
 * on a scene object.
 */
#include "scene/Visuals.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Noise.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace kestrin {

namespace {
constexpr float kPi = 3.14159265358979f;

// Only the name is lowered, so the words must be given in lower case to match. A hit anywhere in
// the name counts: "Scots_Pine02" matches "pine".
bool Has(const std::string& name, std::initializer_list<const char*> words) {
  std::string lower = name;
  // The lambda takes unsigned char because std::tolower is undefined for negative values other
  // than EOF, which a signed char gives for bytes above 127.
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const char* w : words)
    if (lower.find(w) != std::string::npos) return true;
  return false;
}

// Makes a new material per call, so recolouring one model's material, as TreeModel does for birch,
// leaves other models alone.
std::shared_ptr<Material> Lit(const std::string& name, Color c) { return std::make_shared<Material>(name, c); }
}  // namespace

// ---- MeshBuilder -----------------------------------------------------------------------------

void MeshBuilder::SetSubMesh(int index) {
  // The list grows but does not shrink, so going back to a lower slot keeps the higher ones. With
  // 2 slots, index 3 resizes to 4 and slot 2 stays empty.
  if (index >= static_cast<int>(triangles.size())) triangles.resize(index + 1);
  current = index;
}

// The normal is taken from the transformed corners, so it stays right under rotation and uneven
// scaling. A mirroring transform would turn the face inside out.
void MeshBuilder::Triangle(vec3 a, vec3 b, vec3 c) {
  a = vec3(transform * vec4(a, 1));
  b = vec3(transform * vec4(b, 1));
  c = vec3(transform * vec4(c, 1));
  // Clockwise from the front in a left-handed frame: the normal is (b - a) x (c - a).
  vec3 n = Normalize(glm::cross(b - a, c - a));
  // Triangles share no vertices: each adds three with one normal, which keeps the facets flat. The
  // second triangle in a new builder has base 3 and uses 3, 4 and 5.
  int base = static_cast<int>(vertices.size());
  for (vec3 p : {a, b, c}) {
    vertices.push_back(p);
    normals.push_back(n);
    colors.push_back(color.Rgba());
  }
  triangles[current].insert(triangles[current].end(), {base, base + 1, base + 2});
}

// Splits along the a-c diagonal and keeps the winding in both halves. The corners should lie in
// one plane, or the halves get different normals.
void MeshBuilder::Quad(vec3 a, vec3 b, vec3 c, vec3 d) {
  Triangle(a, b, c);
  Triangle(a, c, d);
}

// The lambda turns corner signs into positions: for size (2, 4, 6) at the origin, p(-1, 1, 1) is
// (-1, 2, 3). Each face lists its corners clockwise from outside, so swapping neighbours would
// turn it inwards.
void MeshBuilder::Box(vec3 centre, vec3 size) {
  vec3 h = size * 0.5f;
  auto p = [&](float x, float y, float z) { return centre + vec3(x * h.x, y * h.y, z * h.z); };
  Quad(p(-1, 1, -1), p(-1, 1, 1), p(1, 1, 1), p(1, 1, -1));      // top
  Quad(p(-1, -1, -1), p(1, -1, -1), p(1, -1, 1), p(-1, -1, 1));  // bottom
  Quad(p(-1, -1, -1), p(-1, 1, -1), p(1, 1, -1), p(1, -1, -1));  // -z
  Quad(p(1, -1, 1), p(1, 1, 1), p(-1, 1, 1), p(-1, -1, 1));      // +z
  Quad(p(-1, -1, 1), p(-1, 1, 1), p(-1, 1, -1), p(-1, -1, -1));  // -x
  Quad(p(1, -1, -1), p(1, 1, -1), p(1, 1, 1), p(1, -1, 1));      // +x
}

void MeshBuilder::Cylinder(vec3 base, float r0, float r1, float h, int sides, bool caps) {
  // Fewer than three sides enclose no volume, and zero would also divide by zero below.
  sides = std::max(3, sides);
  for (int i = 0; i < sides; ++i) {
    float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
    vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
    vec3 b0 = base + d0 * r0, b1 = base + d1 * r0, t0 = base + vec3(0, h, 0) + d0 * r1,
         t1 = base + vec3(0, h, 0) + d1 * r1;
    // Angles grow from +x towards +z, i.e. anticlockwise from above in this frame; seen from
    // outside the wall b0 -> t0 -> t1 -> b1 runs clockwise.
    Quad(b0, t0, t1, b1);
    if (caps) {
      // An end of radius 0 needs no cap, so the pine's cones get only the bottom one. The two caps
      // run in opposite directions so that one faces up and the other down.
      if (r1 > 0) Triangle(base + vec3(0, h, 0), t1, t0);
      if (r0 > 0) Triangle(base, b0, b1);
    }
  }
}

void MeshBuilder::Ball(vec3 c, vec3 r, int sides) {
  sides = std::max(4, sides);
  const int rings = 4;
  auto at = [&](int ring, int i) {
    // Four steps give latitudes -90, -45, 0, 45 and 90: two poles and three rings between them.
    float lat = kPi * ring / rings - kPi / 2;  // -90 .. 90
    // Odd rings are turned by half a step so that the triangles interlock; with 6 sides that is 30
    // degrees. i may equal sides, because the angle then comes full circle.
    float lon = 2 * kPi * i / sides + (ring % 2) * kPi / sides;
    return c + vec3(std::cos(lat) * std::cos(lon) * r.x, std::sin(lat) * r.y, std::cos(lat) * std::sin(lon) * r.z);
  };
  for (int ring = 0; ring < rings; ++ring)
    for (int i = 0; i < sides; ++i) {
      vec3 a = at(ring, i), b = at(ring, i + 1), d = at(ring + 1, i), e = at(ring + 1, i + 1);
      // In the lowest band a and b are both the pole, and in the highest d and e are, so the
      // triangle that would have no area is left out.
      if (ring > 0) Triangle(a, d, b);
      if (ring < rings - 1) Triangle(b, d, e);
    }
}

void MeshBuilder::Lathe(const std::vector<vec2>& profile, int sides) {
  // Each pair of neighbouring points makes one band. Writing k + 1 < size() rather than k < size()
  // - 1 keeps an empty profile from wrapping round to a huge count.
  for (size_t k = 0; k + 1 < profile.size(); ++k) {
    vec2 p = profile[k], q = profile[k + 1];
    for (int i = 0; i < sides; ++i) {
      float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
      vec3 d0(std::cos(a0), 0, std::sin(a0)), d1(std::cos(a1), 0, std::sin(a1));
      vec3 p0 = d0 * p.x + vec3(0, p.y, 0), p1 = d1 * p.x + vec3(0, p.y, 0);
      vec3 q0 = d0 * q.x + vec3(0, q.y, 0), q1 = d1 * q.x + vec3(0, q.y, 0);
      // The profile runs from the top centre outwards and down: p above/inside q.
      if (p.x > 1e-6f) Triangle(p0, p1, q0);
      // A point on the axis has both its corners in one place, so each test drops a triangle
      // without area. A band starting at radius 0 keeps only this one, and a band ending there
      // only the one above.
      if (q.x > 1e-6f) Triangle(p1, q1, q0);
    }
  }
}

// Copies the lists rather than moving them, so the builder can be added to and built again.
std::shared_ptr<Mesh> MeshBuilder::Build() const {
  auto m = std::make_shared<Mesh>();
  m->Vertices = vertices;
  m->Normals = normals;
  m->Colors = colors;
  m->Uvs.resize(vertices.size());
  // Texture coordinates are x and z in model units, a projection from above: one repeat per unit
  // on level faces.
  for (size_t i = 0; i < vertices.size(); ++i) m->Uvs[i] = vec2(vertices[i].x, vertices[i].z);
  m->SetSubMeshCount(static_cast<int>(triangles.size()));
  // Empty slots are passed on too, so sub-mesh numbers keep matching the material list.
  for (size_t s = 0; s < triangles.size(); ++s) m->SetTriangles(static_cast<int>(s), triangles[s]);
  m->RecalculateBounds();
  return m;
}

namespace Visuals {

// ---- ground textures --------------------------------------------------------------------------

std::shared_ptr<Texture> GroundTexture(const std::string& name) {
  struct Look {
    Color a, b;
    float grain;
  };
  // Grass stays when no keyword hits. The tests run in order and the first hit wins: "Sandstone"
  // contains both "stone" and "sand" and becomes rock. Place a new keyword with that in mind.
  Look look{Color::Bytes(86, 128, 52), Color::Bytes(118, 156, 66), 0.18f};  // grass
  if (Has(name, {"rock", "cliff", "stone"}))
    look = {Color::Bytes(105, 100, 96), Color::Bytes(150, 146, 140), 0.35f};
  else if (Has(name, {"snow"}))
    look = {Color::Bytes(220, 228, 238), Color::Bytes(250, 252, 255), 0.12f};
  else if (Has(name, {"ice"}))
    look = {Color::Bytes(160, 200, 225), Color::Bytes(205, 230, 245), 0.2f};
  else if (Has(name, {"sand", "dune", "beach"}))
    look = {Color::Bytes(200, 172, 118), Color::Bytes(228, 205, 150), 0.25f};
  else if (Has(name, {"mud", "swamp", "bog"}))
    look = {Color::Bytes(70, 62, 40), Color::Bytes(98, 90, 58), 0.2f};
  else if (Has(name, {"dirt", "soil", "earth", "path"}))
    look = {Color::Bytes(110, 84, 56), Color::Bytes(140, 112, 78), 0.25f};
  else if (Has(name, {"gravel", "ash", "waste", "dust"}))
    look = {Color::Bytes(120, 112, 96), Color::Bytes(160, 150, 128), 0.4f};
  else if (Has(name, {"moss", "jungle", "fern"}))
    look = {Color::Bytes(52, 96, 40), Color::Bytes(80, 126, 50), 0.2f};
  else if (Has(name, {"dry", "savanna", "straw"}))
    look = {Color::Bytes(150, 140, 70), Color::Bytes(182, 170, 96), 0.2f};
  else if (Has(name, {"needle", "pine", "forest"}))
    look = {Color::Bytes(84, 90, 52), Color::Bytes(110, 108, 64), 0.25f};
  auto t = std::make_shared<Texture>(128, 128);
  t->Name = name;
  // FNV-1a hash of the name, so a name gives the same pattern on every run. Case counts here,
  // unlike in Has: "Rock" and "rock" share colours but usually not a pattern.
  uint32_t h = 2166136261u;
  for (char c : name) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
  // The second offset uses the quotient the first leaves over, so the two differ in how they vary.
  // A hash of 2000 gives 46 and 2.
  float ox = static_cast<float>(h % 977), oz = static_cast<float>((h / 977) % 991);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x) {
      // Tileable: noise on a torus of period 128 by blending shifted samples.
      float u = x / 128.0f, v = y / 128.0f;
      // At x = 0 the plain sample has full weight; at x = 127 nearly all weight is on the one at x
      // - 128 = -1, the left neighbour of x = 0. The right edge therefore runs on into the left
      // one, and likewise in y.
      auto n = [&](float s) {
        float a = PerlinNoise(ox + x * s, oz + y * s), b = PerlinNoise(ox + (x - 128) * s, oz + y * s);
        float c = PerlinNoise(ox + x * s, oz + (y - 128) * s), d = PerlinNoise(ox + (x - 128) * s, oz + (y - 128) * s);
        return (a * (1 - u) + b * u) * (1 - v) + (c * (1 - u) + d * u) * v;
      };
      // The weights add up to 1. A noise cell is 20 pixels wide at 0.05 and about 5 at 0.19,
      // giving broad patches with finer detail.
      float f = 0.6f * n(0.05f) + 0.4f * n(0.19f);
      // Mixes the pixel position with the name's hash; unsigned arithmetic wraps, so the overflow
      // is well defined.
      uint32_t g = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^ h;
      g = g * 1664525u + 1013904223u;
      // The upper 24 bits give 0 to just under 1, so the grain reaches half its setting either
      // way: 0.35 for rock means about -0.175 to 0.175.
      float grain = ((g >> 8) / 16777216.0f - 0.5f) * look.grain;
      // Stretches the noise about 0.5: 0.5 stays, 0.8 becomes 0.92, and 0.9 becomes 1.06 and is
      // clamped, so some pixels can reach a pure end colour.
      Color c = Lerp(look.a, look.b, std::clamp(f * 1.4f - 0.2f + grain, 0.0f, 1.0f));
      t->SetPixel(x, y, c);
    }
  t->Apply();
  return t;
}

// ---- trees ------------------------------------------------------------------------------------

std::shared_ptr<Model> TreeModel(const std::string& name, int kind) {
  MeshBuilder b(2);
  // The trunk starts 0.3 below the origin and its top still ends at h, so there is some depth to
  // sink into uneven ground. It leaves sub-mesh 1 selected, so what follows counts as foliage.
  auto trunk = [&](float r0, float r1, float h) {
    b.SetSubMesh(0);
    b.SetColor(Color::White());
    b.Cylinder(vec3(0, -0.3f, 0), r0, r1, h + 0.3f, 6, false);
    b.SetSubMesh(1);
  };
  auto shade = [&](float f) { b.SetColor(Color(f, f, f)); };
  enum Shape { Broadleaf, Pine, Palm, Dead, Cactus, Bush, Birch } shape;
  // Again the first hit wins, so "DeadPine" is a pine. `kind` matters only when no keyword
  // matches, and values other than 1 and 2 give a broadleaf.
  if (Has(name, {"pine", "fir", "spruce", "conifer"}))
    shape = Pine;
  else if (Has(name, {"palm"}))
    shape = Palm;
  else if (Has(name, {"dead", "bare", "snag"}))
    shape = Dead;
  else if (Has(name, {"cactus", "saguaro"}))
    shape = Cactus;
  else if (Has(name, {"bush", "shrub", "scrub"}))
    shape = Bush;
  else if (Has(name, {"birch", "aspen"}))
    shape = Birch;
  else if (Has(name, {"oak", "maple", "broad", "jungle", "willow", "mangrove"}))
    shape = Broadleaf;
  else
    shape = kind == 1 ? Pine : (kind == 2 ? Bush : Broadleaf);

  switch (shape) {
    case Pine:
      trunk(0.28f, 0.12f, 9);
      // The cones overlap: the first spans heights 2 to 5.4 and the second starts at 4. The last
      // ends at 10.5 and covers the trunk's top at 9.
      for (int i = 0; i < 4; ++i) {
        shade(0.8f + 0.07f * i);
        b.Cylinder(vec3(0, 2.0f + i * 2.0f, 0), 2.4f - i * 0.5f, 0.0f, 3.4f - i * 0.3f, 7, true);
      }
      break;
    case Palm: {
      b.SetSubMesh(0);
      b.SetColor(Color::White());
      vec3 p(0, -0.3f, 0);
      for (int i = 0; i < 5; ++i) {
        vec3 q = p + vec3(0.25f, 2.0f, 0.05f);
        b.Cylinder(p, 0.28f - i * 0.03f, 0.25f - i * 0.03f, 2.05f, 6, false);
        // Set after the cylinder, so it moves the next segment: segment i stands 0.25 * i along x,
        // while p carries only the height. Segments are 2.05 tall but 2 apart, and the overlap
        // closes the joints.
        b.SetTransform(glm::translate(mat4(1), vec3(0.25f * (i + 1), 0, 0.05f * (i + 1))));
        p = vec3(0, q.y, 0);
      }
      // The crown's position already includes the lean of 1.25, so leaving the last shift in force
      // would apply it twice.
      b.SetTransform(mat4(1));
      b.SetSubMesh(1);
      vec3 top(1.25f, 9.7f, 0.25f);
      for (int i = 0; i < 7; ++i) {
        float a = 2 * kPi * i / 7;
        // d points outwards along the frond and s across it, at right angles.
        vec3 d(std::cos(a), 0, std::sin(a)), s(-d.z, 0, d.x);
        vec3 mid = top + d * 2.2f + vec3(0, 0.4f, 0), tip = top + d * 4.2f + vec3(0, -1.1f, 0);
        shade(0.85f);
        b.Triangle(top, mid + s * 0.7f, mid - s * 0.7f);
        b.Triangle(mid - s * 0.7f, mid + s * 0.7f, tip);
        // The same two triangles with reversed winding, so the thin frond has a front face above
        // and below.
        b.Triangle(top, mid - s * 0.7f, mid + s * 0.7f);
        b.Triangle(mid + s * 0.7f, mid - s * 0.7f, tip);
      }
      break;
    }
    case Dead:
      trunk(0.3f, 0.1f, 7);
      // trunk() left the foliage slot selected, but branches belong to the wood.
      b.SetSubMesh(0);
      for (int i = 0; i < 4; ++i) {
        float a = 2 * kPi * i / 4 + 0.4f;
        // Read from right to left: tilt by 0.9 radians, turn about the trunk, then lift to the
        // branch's height. Another order would swing the branch away from the trunk.
        b.SetTransform(glm::translate(mat4(1), vec3(0, 3.0f + i * 0.9f, 0)) * glm::rotate(mat4(1), a, vec3(0, 1, 0)) *
                       glm::rotate(mat4(1), 0.9f, vec3(0, 0, 1)));
        b.Cylinder(vec3(0), 0.09f, 0.03f, 2.2f - i * 0.3f, 4, false);
      }
      b.SetTransform(mat4(1));
      b.SetSubMesh(1);
      shade(0.6f);
      // The only shape in sub-mesh 1 for this tree, a small knob over the trunk's end.
      b.Ball(vec3(0, 7.1f, 0), vec3(0.25f), 4);
      break;
    case Cactus:
      // The slots are swapped here: the green body goes into 1 and the flower into 0. The material
      // list at the end is replaced to match.
      b.SetSubMesh(1);
      shade(1);
      b.Cylinder(vec3(0, -0.3f, 0), 0.42f, 0.36f, 5.3f, 8, true);
      b.Cylinder(vec3(0.9f, 2.0f, 0), 0.26f, 0.22f, 1.9f, 7, true);
      // The box spans x from 0.25 to 0.95, so it reaches into both the body and the arm and joins
      // them.
      b.Box(vec3(0.6f, 2.0f, 0), vec3(0.7f, 0.4f, 0.4f));
      b.Cylinder(vec3(-0.85f, 2.8f, 0), 0.24f, 0.2f, 1.5f, 7, true);
      b.Box(vec3(-0.55f, 2.8f, 0), vec3(0.7f, 0.38f, 0.38f));
      b.SetSubMesh(0);
      shade(1);
      b.Ball(vec3(0, 5.0f, 0), vec3(0.36f, 0.2f, 0.36f), 6);
      break;
    case Bush:
      trunk(0.12f, 0.08f, 0.8f);
      shade(0.85f);
      // The ball's lowest point is 1.0 - 1.1 = -0.1, so the leaves reach the ground.
      b.Ball(vec3(0, 1.0f, 0), vec3(1.5f, 1.1f, 1.4f), 7);
      shade(1.0f);
      b.Ball(vec3(0.7f, 1.5f, 0.3f), vec3(0.9f, 0.8f, 0.9f), 6);
      b.Ball(vec3(-0.6f, 1.4f, -0.4f), vec3(0.9f, 0.7f, 0.8f), 6);
      break;
    case Birch:
      trunk(0.18f, 0.1f, 8);
      shade(0.9f);
      b.Ball(vec3(0, 6.4f, 0), vec3(1.6f, 2.4f, 1.6f), 7);
      shade(1.0f);
      b.Ball(vec3(0.5f, 5.0f, 0.2f), vec3(1.3f, 1.5f, 1.3f), 6);
      break;
    case Broadleaf:
    default:
      trunk(0.35f, 0.2f, 4.5f);
      shade(0.8f);
      // The ball's lowest point is at 3.3, so it hides the trunk's open top at 4.5.
      b.Ball(vec3(0, 5.6f, 0), vec3(2.8f, 2.3f, 2.8f), 8);
      shade(0.95f);
      b.Ball(vec3(1.3f, 6.6f, 0.6f), vec3(1.8f, 1.6f, 1.8f), 7);
      shade(1.05f);
      b.Ball(vec3(-1.0f, 6.9f, -0.8f), vec3(1.7f, 1.5f, 1.7f), 7);
      break;
  }
  auto model = std::make_shared<Model>();
  model->MeshData = b.Build();
  model->Materials = {Lit("Trunk", Color::Bytes(100, 72, 48)), Lit("Foliage", Color::Bytes(64, 118, 52))};
  // The material was made for this model just above, so only this birch turns pale.
  if (shape == Birch) model->Materials[0]->SetColor(Color::Bytes(225, 222, 210));
  if (shape == Cactus)
    model->Materials = {Lit("Flower", Color::Bytes(230, 90, 120)), Lit("Cactus", Color::Bytes(70, 130, 70))};
  return model;
}

// Both makers build a new object on each call and keep no copy of it.
void Register() {
  RenderAssets::SetResolvers([](const std::string& name) { return GroundTexture(name); },
                             [](const std::string& name, int kind) { return TreeModel(name, kind); });
}

// ---- tee, sign, basket, discs ------------------------------------------------------------------

std::shared_ptr<Model> TeePadModel() {
  // The size of the tee's pad collider (1.6 x 0.2 x 3.2, centred), so feet and discs meet it.
  MeshBuilder b(1);
  b.Box(vec3(0, 0, 0), vec3(1.6f, 0.2f, 3.2f));
  // A painted line at the front edge of the pad.
  b.SetColor(Color::Bytes(240, 240, 240));
  // The line spans heights 0.095 to 0.105, so its top lies 0.005 above the pad and the two
  // surfaces do not flicker.
  b.Box(vec3(0, 0.1f, 1.5f), vec3(1.6f, 0.01f, 0.12f));
  auto m = std::make_shared<Model>();
  m->MeshData = b.Build();
  m->Materials = {Lit("Concrete", Color::Bytes(175, 172, 165))};
  return m;
}

std::shared_ptr<Model> TeeSignModel() {
  MeshBuilder b(2);
  b.SetSubMesh(0);
  b.Box(vec3(-0.45f, 0.55f, 0), vec3(0.08f, 1.1f, 0.08f));
  b.Box(vec3(0.45f, 0.55f, 0), vec3(0.08f, 1.1f, 0.08f));
  b.SetSubMesh(1);
  b.Box(vec3(0, 1.1f, 0), vec3(1.2f, 0.75f, 0.06f));
  b.SetColor(Color::Bytes(245, 245, 235));
  // The board's faces are at z = 0.03 and -0.03; the strips run from there out to 0.04, so they
  // stand proud of it.
  b.Box(vec3(0, 1.2f, 0.035f), vec3(0.9f, 0.12f, 0.01f));
  b.Box(vec3(0, 1.0f, 0.035f), vec3(0.6f, 0.08f, 0.01f));
  b.Box(vec3(0, 1.2f, -0.035f), vec3(0.9f, 0.12f, 0.01f));
  auto m = std::make_shared<Model>();
  m->MeshData = b.Build();
  m->Materials = {Lit("Wood", Color::Bytes(110, 80, 50)), Lit("Sign", Color::Bytes(40, 95, 60))};
  return m;
}

// Heights build on each other: the tray spans 0.5 to 0.75, the chain ring 1.32 to 1.35, and the
// cap ends at 1.45 with the pole. Moving one part means moving its neighbours.
std::shared_ptr<Model> BasketModel(Color band) {
  MeshBuilder b(3);
  // Metal: pole, tray, the chain support ring and the top cap.
  b.SetSubMesh(0);
  b.Cylinder(vec3(0, 0, 0), 0.03f, 0.03f, 1.45f, 8);
  b.Cylinder(vec3(0, 0.5f, 0), 0.26f, 0.33f, 0.05f, 16);         // tray bottom
  b.Cylinder(vec3(0, 0.55f, 0), 0.33f, 0.34f, 0.2f, 20, false);  // tray wall outside
  for (int i = 0; i < 12; ++i) {                                 // wire bars of the tray
    float a = 2 * kPi * i / 12;
    b.Box(vec3(std::cos(a) * 0.335f, 0.65f, std::sin(a) * 0.335f), vec3(0.02f, 0.2f, 0.02f));
  }
  b.Cylinder(vec3(0, 1.32f, 0), 0.3f, 0.3f, 0.03f, 16);  // chain ring
  b.Cylinder(vec3(0, 1.35f, 0), 0.3f, 0.05f, 0.1f, 16);  // cap
  // Chains: two rings of links hanging from the ring to the centre, sagging into the tray.
  b.SetSubMesh(1);
  b.SetColor(Color::White());
  for (int ring = 0; ring < 2; ++ring) {
    int count = ring == 0 ? 12 : 8;
    float top = ring == 0 ? 0.29f : 0.17f;
    for (int i = 0; i < count; ++i) {
      // The inner ring is turned by half a step, 22.5 degrees for its 8 strands.
      float a = 2 * kPi * (i + ring * 0.5f) / count;
      vec3 d(std::cos(a), 0, std::sin(a));
      vec3 p0 = d * top + vec3(0, 1.31f, 0), p1 = d * 0.12f + vec3(0, 0.95f, 0), p2 = d * 0.05f + vec3(0, 0.62f, 0);
      // Two straight links per strand make the sag: steep inwards to radius 0.12, then almost
      // straight down to 0.05 inside the tray.
      for (auto [p, q] : {std::pair{p0, p1}, std::pair{p1, p2}}) {
        vec3 mid = (p + q) * 0.5f;
        float len = Distance(p, q);
        vec3 axis = Normalize(q - p);
        // The box is built along +y about its own centre, so it is turned onto the link's
        // direction first and then moved to the midpoint.
        b.SetTransform(glm::translate(mat4(1), mid) * glm::mat4_cast(FromToRotation(vec3(0, 1, 0), axis)));
        b.Box(vec3(0), vec3(0.012f, len, 0.012f));
      }
    }
  }
  // Without this reset the band would be placed and turned like the last link.
  b.SetTransform(mat4(1));
  // The coloured band round the tray.
  b.SetSubMesh(2);
  // Radius 0.345 keeps the band just outside the tray wall, which is 0.34 at its widest.
  b.Cylinder(vec3(0, 0.68f, 0), 0.345f, 0.345f, 0.08f, 20, false);
  auto m = std::make_shared<Model>();
  m->MeshData = b.Build();
  m->Materials = {Lit("Metal", Color::Bytes(150, 155, 160)), Lit("Chains", Color::Bytes(200, 200, 205)),
                  Lit("Band", band)};
  return m;
}

std::shared_ptr<Mesh> DiscMesh(int moldType) {
  // Profiles (radius, height) from the flight plate's centre out over the rim and back under it.
  const float r = 0.105f;
  std::vector<vec2> profile;
  // Out-of-range molds take the nearest end: -1 gives the putter, 9 the distance driver. The inner
  // edge of the rim sets its width: 0.86 r leaves about 0.015 for the putter, 0.66 r about 0.036
  // for the driver.
  switch (std::clamp(moldType, 0, 3)) {
    case 0:  // putter: a deep, blunt rim
      profile = {{0, 0.021f},  {r * 0.6f, 0.02f},    {r * 0.92f, 0.016f},  {r, 0.006f},
                 {r, -0.006f}, {r * 0.93f, -0.012f}, {r * 0.86f, -0.006f}, {0, 0.004f}};
      break;
    case 1:  // midrange
      profile = {{0, 0.019f},          {r * 0.65f, 0.018f}, {r * 0.95f, 0.011f}, {r, 0.002f},
                 {r * 0.97f, -0.008f}, {r * 0.87f, -0.01f}, {r * 0.8f, -0.004f}, {0, 0.004f}};
      break;
    case 2:  // fairway driver
      profile = {{0, 0.017f},          {r * 0.7f, 0.016f},  {r * 0.96f, 0.008f},  {r, 0.0f},
                 {r * 0.94f, -0.007f}, {r * 0.8f, -0.009f}, {r * 0.74f, -0.003f}, {0, 0.004f}};
      break;
    default:  // distance driver: a wide, sharp rim
      profile = {{0, 0.016f},         {r * 0.72f, 0.015f}, {r * 0.97f, 0.005f},  {r, -0.001f},
                 {r * 0.9f, -0.008f}, {r * 0.7f, -0.009f}, {r * 0.66f, -0.002f}, {0, 0.003f}};
      break;
  }
  MeshBuilder b(1);
  b.Lathe(profile, 24);
  // A stamp on the flight plate so the spin and the bank read at a glance.
  b.SetColor(Color(0.7f, 0.7f, 0.7f));
  // The stamp sits off the centre, from z = 0.01 to 0.03, because a centred one would show less of
  // the spin. Its underside touches the plate's highest point.
  b.Box(vec3(0, profile[0].y + 0.0005f, 0.02f), vec3(0.05f, 0.001f, 0.02f));
  return b.Build();
}

std::shared_ptr<Mesh> PlaneMesh(float size, int cells) {
  MeshBuilder b(1);
  // At least one cell, which also avoids dividing by zero. Size 10 with 4 cells gives steps of 2.5
  // from -5 to 5; the faces point up only.
  cells = std::max(1, cells);
  float step = size / cells, h = size / 2;
  for (int z = 0; z < cells; ++z)
    for (int x = 0; x < cells; ++x) {
      vec3 a(-h + x * step, 0, -h + z * step);
      b.Quad(a, a + vec3(0, 0, step), a + vec3(step, 0, step), a + vec3(step, 0, 0));
    }
  return b.Build();
}

// Returns the object that carries the mesh, or null when the object or model is missing. A child
// name makes a new child on each call, even if one of that name exists; without a name, existing
// components are reused and overwritten.
SceneObject* AttachModel(SceneObject* object, const std::shared_ptr<Model>& model, const std::string& childName) {
  if (!object || !model) return nullptr;
  SceneObject* target = object;
  if (!childName.empty()) {
    target = object->GetWorld().CreateObject(childName, &object->GetTransform());
    target->GetTransform().SetLocalPosition(vec3(0));
    target->GetTransform().SetLocalRotation(QuatIdentity);
  }
  auto* filter = target->GetComponent<MeshFilter>();
  if (!filter) filter = target->AddComponent<MeshFilter>();
  filter->SharedMesh = model->MeshData;
  auto* renderer = target->GetComponent<MeshRenderer>();
  if (!renderer) renderer = target->AddComponent<MeshRenderer>();
  renderer->Materials = model->Materials;
  return target;
}

// ---- thrower figure ------------------------------------------------------------------------------

ThrowerParts BuildThrower(World& world, Color shirt, Color discColor) {
  // The Hand hangs from the Arm and the HeldDisc from the Hand, so turning the arm carries both.
  // The body is a separate child of the root and stays still.
  ThrowerParts parts;
  parts.Root = world.CreateObject("Thrower");
  MeshBuilder body(4);
  // Legs and shoes.
  body.SetSubMesh(0);
  body.Box(vec3(-0.11f, 0.45f, 0), vec3(0.15f, 0.9f, 0.17f));
  body.Box(vec3(0.11f, 0.45f, 0), vec3(0.15f, 0.9f, 0.17f));
  body.SetSubMesh(3);
  body.Box(vec3(-0.11f, 0.04f, 0.05f), vec3(0.15f, 0.08f, 0.28f));
  body.Box(vec3(0.11f, 0.04f, 0.05f), vec3(0.15f, 0.08f, 0.28f));
  // Torso, the other arm hanging, head.
  body.SetSubMesh(1);
  body.Box(vec3(0, 1.2f, 0), vec3(0.44f, 0.62f, 0.24f));
  body.Box(vec3(-0.28f, 1.12f, 0), vec3(0.11f, 0.6f, 0.12f));
  body.SetSubMesh(2);
  body.Cylinder(vec3(0, 1.5f, 0), 0.06f, 0.06f, 0.08f, 6, false);
  body.Ball(vec3(0, 1.7f, 0.01f), vec3(0.12f, 0.14f, 0.13f), 7);
  auto bodyModel = std::make_shared<Model>();
  bodyModel->MeshData = body.Build();
  // The order follows the slots above: 0 legs, 1 torso and hanging arm, 2 neck and head, 3 shoes.
  bodyModel->Materials = {Lit("Trousers", Color::Bytes(50, 55, 70)), Lit("Shirt", shirt),
                          Lit("Skin", Color::Bytes(225, 180, 150)), Lit("Shoes", Color::Bytes(240, 240, 240))};
  AttachModel(parts.Root, bodyModel, "Body");

  // The throwing arm: from the right shoulder forwards along +z, so the arm's tilt aims.
  parts.Arm = world.CreateObject("Arm", &parts.Root->GetTransform());
  parts.Arm->GetTransform().SetLocalPosition(vec3(0.28f, 1.42f, 0));
  MeshBuilder arm(2);
  arm.SetSubMesh(0);
  // The box runs from z = 0 to 0.6, so the arm object's origin is at the shoulder and rotation
  // pivots there.
  arm.Box(vec3(0, 0, 0.3f), vec3(0.1f, 0.1f, 0.6f));
  arm.SetSubMesh(1);
  arm.Box(vec3(0, 0, 0.64f), vec3(0.09f, 0.05f, 0.1f));
  auto armModel = std::make_shared<Model>();
  armModel->MeshData = arm.Build();
  armModel->Materials = {Lit("Sleeve", shirt), Lit("Skin", Color::Bytes(225, 180, 150))};
  AttachModel(parts.Arm, armModel, "ArmModel");

  parts.Hand = world.CreateObject("Hand", &parts.Arm->GetTransform());
  parts.Hand->GetTransform().SetLocalPosition(vec3(0, 0, 0.7f));
  parts.HeldDisc = world.CreateObject("HeldDisc", &parts.Hand->GetTransform());
  // Puts the disc's centre 0.76 from the shoulder; with radius 0.105 its near edge overlaps the
  // hand, which ends at 0.69.
  parts.HeldDisc->GetTransform().SetLocalPosition(vec3(0, -0.01f, 0.06f));
  auto disc = std::make_shared<Model>();
  disc->MeshData = DiscMesh(3);
  disc->Materials = {Lit("Disc", discColor)};
  AttachModel(parts.HeldDisc, disc);
  return parts;
}

}  // namespace Visuals

}  // namespace kestrin

#pragma once
// What a frame draws, gathered from the world on the CPU: the main camera, the sun, the sky,
// every visible mesh with its pose and material. The OpenGL backend draws this list; the null
// backend (headless runs, tests) only gathers it, so both walk the scene the same way.
#include <memory>
#include <vector>

#include "platform/Math.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"

namespace kestrin {

class World;
class Mesh;
class Camera;
class Terrain;

struct DrawItem {
  const Mesh* MeshData = nullptr;
  // Keeps the mesh alive for the frame and lets GPU copies notice when it is gone.
  std::shared_ptr<const Mesh> MeshOwner;
  const Material* Mat = nullptr;
  int SubMesh = -1;  // -1: the whole triangle list
  mat4 Model{1};
  float Distance = 0;  // from the camera, for sorting blended items back to front
};

struct DrawList {
  bool HasCamera = false;
  mat4 View{1}, Projection{1};
  vec3 CameraPosition{0, 0, 0};
  vec3 CameraForward{0, 0, 1};
  float FarClip = 2000;
  Color Background = Color::Black();
  // Linear light: direction the sunlight travels, colour x intensity.
  vec3 SunDirection = Normalize(vec3(-0.3f, -1, 0.4f));
  vec3 SunLight{1, 1, 1};
  bool SunShadows = true;
  std::shared_ptr<Material> Sky;
  float Ambient = 1;
  float FogStart = 250, FogEnd = 1400;
  std::vector<const Terrain*> Terrains;
  std::vector<DrawItem> Opaque;
  std::vector<DrawItem> Transparent;  // sorted far to near
  int Triangles = 0;
};

// Gathers the draw list of the world's main camera for a viewport of width x height pixels.
void GatherDrawList(World& world, int width, int height, DrawList& out);

class Renderer {
 public:
  virtual ~Renderer() = default;
  virtual void Render(World& world, int width, int height) = 0;
  // The list the last Render gathered.
  const DrawList& LastFrame() const { return frame; }

 protected:
  DrawList frame;
};

// Gathers and draws nothing.
class NullRenderer : public Renderer {
 public:
  void Render(World& world, int width, int height) override { GatherDrawList(world, width, height, frame); }
};

}  // namespace kestrin

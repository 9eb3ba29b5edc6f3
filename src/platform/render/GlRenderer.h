#pragma once
// The OpenGL 3.3 core renderer: sky, terrain with four blended ground layers, instanced trees,
// grass near the camera, meshes (opaque, then blended far to near) and a sun shadow map. Needs
// a current GL context (the window backend makes one); draws into its own frame buffer so the
// last frame can be read back for screenshots.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/render/Renderer.h"

namespace kestrin {

// What the last frame drew, the shadow map's pass included.
struct GlFrameStats {
  int drawCalls = 0;
  long long triangles = 0;
  long long groundTriangles = 0;  // of them, the ground's (what of it is in view)
  int trees = 0;
  int plainTrees = 0;  // of them, drawn as plain shapes beyond the tree detail distance
  int grass = 0;
  int meshes = 0;
  int width = 0, height = 0;  // the scene's pixels (the window's times the render scale)
};

class GlRenderer : public Renderer {
 public:
  GlRenderer();
  ~GlRenderer() override;
  // Compiles shaders; false with `error` set when the context cannot run them.
  bool Init(std::string& error);
  void Render(World& world, int width, int height) override;
  // Copies the frame buffer to the bound default frame buffer (the window).
  void Present(int windowWidth, int windowHeight);
  // Binds the frame buffer the scene went into (the UI draws over it).
  void BindSceneTarget();
  // RGBA8 of the last frame, top row first.
  std::vector<uint8_t> ReadPixels(int& width, int& height);
  const GlFrameStats& Stats() const { return stats; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl;
  GlFrameStats stats;
};

}  // namespace kestrin

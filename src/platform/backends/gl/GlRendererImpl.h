#pragma once
// Inside the OpenGL renderer: the GPU copies it keeps of meshes, textures and terrains, and the
// state its passes share. Each pass has its own file (GlShadowPass, GlTerrainPass, GlTreePass,
// GlGrassPass, GlMeshPass, GlSkyPass, GlBlendedPass); GlRenderer.cpp runs them in order and
// GlResources.cpp keeps the copies. Only the renderer's own files include this.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/Math.h"
#include "platform/render/GlRenderer.h"
#include "platform/render/RenderAssets.h"

namespace kestrin {

class Terrain;

namespace glrender {

// Shading every lit program shares (sun, shadow, ambient, tone and fog), put before its
// fragment shader.
extern const char* const kShading;

GLuint CompileShader(GLenum kind, const std::string& source, std::string& error);

struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> locations;
  GLint operator[](const char* name);
  bool Build(const std::string& vs, const std::string& fs, std::string& error);
};

void SetMat(Program& p, const char* name, const mat4& m);
void SetVec3(Program& p, const char* name, vec3 v);

constexpr int kStride = 12;  // position 3, normal 3, uv 2, colour 4

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ebo = 0;
  unsigned version = ~0u;
  size_t vertexCount = 0;
  vec3 firstVertex{0};
  std::vector<std::pair<int, int>> subMeshes;  // first index, index count
  int indexCount = 0;
  uint64_t lastUsed = 0;
  // Set for meshes drawn from the scene: once the mesh is gone its address may be reused by
  // another mesh, which must not inherit this copy.
  std::weak_ptr<const Mesh> owner;
  bool owned = false;
};

struct GpuTexture {
  GLuint id = 0;
  uint64_t version = 0;
  uint64_t lastUsed = 0;
};

struct InstanceBatch {
  GLuint vao = 0, instances = 0;
  int count = 0;
  const Mesh* mesh = nullptr;
  std::shared_ptr<Model> model;
  std::vector<Color> colours;  // per sub-mesh, over the model's own materials
  float wave = 0;
  // Every instance (20 floats each) and its bounding sphere; only those a pass can see are
  // uploaded, so hundreds of trees behind the camera cost nothing.
  std::vector<float> all;
  std::vector<vec4> spheres;
  std::vector<size_t> index;  // each instance's place in the terrain's list (trees only)
};

// The six planes of a view-projection's frustum (normals inwards).
std::array<vec4, 6> FrustumPlanes(const mat4& vp);
bool SphereVisible(const std::array<vec4, 6>& planes, vec4 s);
// Whether any of the box from `lo` to `hi` may be inside the planes (a box near a corner of
// the view may pass though outside it; one inside never fails).
bool BoxVisible(const std::array<vec4, 6>& planes, vec3 lo, vec3 hi);

// A square of the ground's triangles in its index buffer, with the box around them (terrain
// space), so the ground outside the view is not drawn.
struct GroundChunk {
  int first = 0, count = 0;  // indices
  vec3 lo{0}, hi{0};
};

struct GpuTerrain {
  GLuint vao = 0, vbo = 0, ebo = 0, alpha = 0;
  int indexCount = 0;
  GLuint coarseEbo = 0;  // every second sample, for the lower qualities
  int coarseIndexCount = 0;
  std::vector<GroundChunk> chunks, coarseChunks;
  // The terrain data's versions these copies were made from (0: none yet).
  uint64_t heightsVersion = 0, alphasVersion = 0, treesVersion = 0, detailVersion = 0;
  std::vector<std::shared_ptr<Texture>> layers;
  vec4 tile{15, 15, 15, 15};
  std::vector<InstanceBatch> trees;
  // The same trees as plain shapes, drawn beyond the quality's tree detail distance.
  std::vector<InstanceBatch> farTrees;
  // The trees faded out of a camera's way this frame, one batch per kind over the full model,
  // drawn blended after the sky.
  std::vector<InstanceBatch> fadedTrees;
  std::vector<InstanceBatch> grass;
  vec3 grassCentre{1e9f};
  float grassDensity = -1, grassDistance = -1;  // what the tufts were picked for
  uint64_t lastUsed = 0;
};

void SetStaticInstanceAttributes();
void VertexLayout();

// The light and fog the sky lends a frame, and its gradient when there is one to draw.
struct SkyLight {
  bool gradient = false;
  SkyGradient colours;
  vec3 fog{0};
  vec3 skyAmbient{0}, groundAmbient{0};
};

}  // namespace glrender

struct GlRenderer::Impl {
  using Program = glrender::Program;
  using GpuMesh = glrender::GpuMesh;
  using GpuTexture = glrender::GpuTexture;
  using GpuTerrain = glrender::GpuTerrain;
  using InstanceBatch = glrender::InstanceBatch;
  using SkyLight = glrender::SkyLight;

  Program mesh, terrain, sky, depth;
  GLuint skyVao = 0;
  GLuint fbo = 0, colour = 0, depthBuffer = 0;
  int width = 0, height = 0;
  GLuint outFbo = 0, outColour = 0;
  int outWidth = 0, outHeight = 0;
  bool scaled = false;
  GLuint shadowFbo = 0, shadowMap = 0;
  int shadowSize = 2048;
  mat4 shadowMatrix{1};
  bool shadowsOn = false;
  GLuint white = 0, macro = 0;
  std::vector<GLsizei> counts;             // the ground's ranges in view, this frame
  std::vector<const void*> offsets;
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  std::unordered_map<const Terrain*, GpuTerrain> terrains;
  std::shared_ptr<Mesh> grassTuft;
  // Plain stand-ins of the tree models, kept as long as the renderer (their GPU copies are
  // keyed by the mesh's address, which must not be handed to another mesh).
  std::unordered_map<const Mesh*, std::shared_ptr<Model>> plainTrees;
  std::shared_ptr<Model> PlainTree(const Model& model);
  std::vector<float> visibleScratch;
  std::vector<float> fadedScratch;
  uint64_t frame = 0;

  ~Impl();
  bool Init(std::string& error);
  void Render(World& world, int w, int h, DrawList& f, GlFrameStats& stats);

  // ---- the frame (GlRenderer.cpp) ----
  // Forgets the copies of scene meshes that are gone.
  void DropGoneMeshes();
  void EnsureTarget(int w, int h);
  // The window-sized target the scaled scene is stretched into and the UI drawn over; with a
  // render scale of 1 the scene target is that target.
  void EnsureOutput(int w, int h);
  GLuint OutputFbo() const { return scaled ? outFbo : fbo; }
  // Stretches the scaled scene into the output target (nothing at full scale).
  void Stretch();
  // Binds the scene target at w x h and clears it to the background.
  void ClearScene(int w, int h, Color background);
  // The state every scene pass starts from, and what the frame leaves behind for the UI.
  void BeginScene();
  void EndScene();
  // Every 120 frames, frees the copies unused for 240.
  void Evict();

  // ---- GPU copies (GlResources.cpp) ----
  static void FreeMesh(GpuMesh& m);
  static void FreeBatch(InstanceBatch& b);
  static void FreeTerrain(GpuTerrain& t);
  GLuint Upload(const Texture& t, GLuint existing);
  GLuint TextureId(const Texture* t);
  GpuMesh& MeshFor(const Mesh& m, const std::shared_ptr<const Mesh>& owner = nullptr);
  void MakeBatch(InstanceBatch& b, const Mesh& m, const std::vector<float>& instances);
  // Uploads the instances inside `planes`; the batch then draws only those.
  void UploadVisible(InstanceBatch& b, const std::array<vec4, 6>& planes, vec3 eye = vec3(0),
                     float maxDistance = 1e30f, float minDistance = 0);
  // The same for a tree batch, leaving out the trees drawn less than opaque (`opacity` by
  // terrain index, empty for none) and adding those to `faded` (20 floats each, the tint's
  // alpha their opacity).
  void UploadVisibleTrees(InstanceBatch& b, const std::array<vec4, 6>& planes, vec3 eye, float maxDistance,
                          float minDistance, const std::vector<float>& opacity, std::vector<float>& faded);
  void LightUniforms(Program& p, const DrawList& f, const SkyLight& light);

  // ---- shadows (GlShadowPass.cpp) ----
  bool InitShadows(std::string& error);
  void ShadowPass(const DrawList& f, GlFrameStats& stats);

  // ---- terrain (GlTerrainPass.cpp) ----
  bool InitTerrain(std::string& error);
  void UpdateGround(const Terrain& t, GpuTerrain& g);
  void TerrainPass(const DrawList& f, const SkyLight& light, const mat4& vp, GlFrameStats& stats);

  // ---- trees (GlTreePass.cpp) ----
  void UpdateTrees(const Terrain& t, GpuTerrain& g);
  void TreePass(const DrawList& f, const mat4& vp, GlFrameStats& stats);
  void FadedTreePass(const DrawList& f, GlFrameStats& stats);

  // ---- grass (GlGrassPass.cpp) ----
  void BuildGrassTuft();
  void UpdateGrass(const Terrain& t, GpuTerrain& g, vec3 camera);
  void GrassPass(const DrawList& f, GlFrameStats& stats);

  // ---- meshes (GlMeshPass.cpp) ----
  bool InitMeshes(std::string& error);
  // The mesh program and its frame uniforms, for the tree, grass and opaque passes.
  void BeginMeshes(const DrawList& f, const SkyLight& light, const mat4& vp);
  void DrawMeshItem(const DrawItem& item, GlFrameStats& stats);
  void DrawBatch(const InstanceBatch& b, GlFrameStats& stats);
  void OpaquePass(const DrawList& f, GlFrameStats& stats);

  // ---- sky (GlSkyPass.cpp) ----
  bool InitSky(std::string& error);
  static SkyLight SkyLightFor(const DrawList& f);
  void SkyPass(const DrawList& f, const SkyLight& light, const mat4& vp, GlFrameStats& stats);

  // ---- blended meshes (GlBlendedPass.cpp) ----
  void BlendedPass(const DrawList& f, GlFrameStats& stats);
};

}  // namespace kestrin

/*
 * Draws the world with OpenGL into an off-screen framebuffer that Present copies to the window.
 * Each Render gathers a draw list, brings terrain, tree and grass buffers up to date, fills the
 * shadow map, then draws terrain, instanced plants, opaque meshes, sky and blended meshes in that
 * order. GPU copies live in maps keyed by the address of the source object and are refreshed when
 * its version changes. The frame counter stamps each use, so meshes and terrains left idle can be
 * freed. Init must succeed before the first Render, and the GL context must be current for all of
 * it.
 */
#include "platform/render/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/Noise.h"
#include "platform/Terrain.h"
#include "platform/Time.h"
#include "platform/World.h"
#include "platform/render/RenderAssets.h"

namespace kestrin {

namespace {

// ---- shaders -------------------------------------------------------------------------------

const char* kCommon = R"(
#version 330 core
uniform vec3 uSunDir;
uniform vec3 uSunLight;
uniform vec3 uSkyAmb;
uniform vec3 uGroundAmb;
uniform vec3 uFogColor;
uniform vec2 uFog;
uniform vec3 uCamPos;
uniform sampler2DShadow uShadowMap;
uniform mat4 uShadowMatrix;
uniform int uShadows;
vec3 toLinear(vec3 c) { return pow(max(c, vec3(0.0)), vec3(2.2)); }
float shadowAt(vec3 p, vec3 n) {
  if (uShadows == 0) return 1.0;
  vec4 s = uShadowMatrix * vec4(p + n * 0.15, 1.0);
  vec3 q = s.xyz / s.w * 0.5 + 0.5;
  if (q.x <= 0.0 || q.x >= 1.0 || q.y <= 0.0 || q.y >= 1.0 || q.z >= 1.0) return 1.0;
  // The comparing sampler filters four depth tests in one fetch.
  return texture(uShadowMap, vec3(q.xy, q.z - 0.0015));
}
vec3 shade(vec3 albedo, vec3 n, vec3 p) {
  float ndl = max(dot(n, -uSunDir), 0.0);
  float sh = ndl > 0.0 ? shadowAt(p, n) : 1.0;
  vec3 amb = mix(uGroundAmb, uSkyAmb, clamp(n.y * 0.5 + 0.5, 0.0, 1.0));
  return albedo * (amb + uSunLight * ndl * sh);
}
vec4 finish(vec3 lin, float alpha, vec3 p) {
  vec3 c = pow(1.0 - exp(-lin * 1.4), vec3(1.0 / 2.2));
  float f = smoothstep(uFog.x, uFog.y, distance(p, uCamPos));
  return vec4(mix(c, uFogColor, f), alpha);
}
)";

// Serves both single meshes and instanced batches. A batch feeds attributes 4 to 8 per instance
// and leaves uModel at identity; a single mesh sets uModel and reads the constants from
// SetStaticInstanceAttributes. Sway is scaled by the vertex's own height, so a root at y 0 stays
// planted while the tip moves.
const char* kMeshVs = R"(
#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
layout(location = 4) in vec4 aI0;
layout(location = 5) in vec4 aI1;
layout(location = 6) in vec4 aI2;
layout(location = 7) in vec4 aI3;
layout(location = 8) in vec4 aTint;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform float uWave;
uniform float uTime;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  mat4 m = uModel * mat4(aI0, aI1, aI2, aI3);
  vec4 w = m * vec4(aPos, 1.0);
  if (uWave > 0.0) {
    float sway = sin(uTime * 2.1 + w.x * 0.35 + w.z * 0.27) * uWave * max(aPos.y, 0.0);
    w.x += sway;
    w.z += sway * 0.6;
  }
  vWorld = w.xyz;
  vNormal = normalize(mat3(m) * aNormal);
  vUv = aUv;
  vColor = aColor * aTint;
  gl_Position = uViewProj * w;
}
)";

// Has no version line because Init joins it after kCommon, which supplies the version, the light
// uniforms and the helper functions. uColor arrives already linear, while vertex colours are
// converted here. Back faces flip the normal, so a double-sided sheet is lit on whichever side is
// seen.
const char* kMeshFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uUseTex;
uniform int uTexLinear;
uniform vec2 uTexScale;
uniform int uUnlit;
out vec4 oColor;
void main() {
  vec4 base = vec4(uColor.rgb * toLinear(vColor.rgb), uColor.a * vColor.a);
  if (uUseTex != 0) {
    vec4 t = texture(uTex, vUv * uTexScale);
    base *= vec4(uTexLinear != 0 ? t.rgb : toLinear(t.rgb), t.a);
  }
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 lin = uUnlit != 0 ? base.rgb : shade(base.rgb, n, vWorld);
  oColor = finish(lin, base.a, vWorld);
}
)";

// Terrain vertices are relative to the terrain's corner, so moving the terrain changes uOrigin and
// not the vertex buffer.
const char* kTerrainVs = R"(
#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uViewProj;
uniform vec3 uOrigin;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
void main() {
  vWorld = aPos + uOrigin;
  vNormal = aNormal;
  vUv = aUv;
  gl_Position = uViewProj * vec4(vWorld, 1.0);
}
)";

// Blends up to four ground layers by the weights in uAlpha. The weights are divided by their sum,
// so 0.5, 0.5, 0.5, 0 becomes a third each, and the floor on the sum avoids dividing by zero.
// Layers repeat by world position divided by uTile, which must therefore not be 0. The macro
// texture scales the result by 0.8 to 1.2.
const char* kTerrainFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
uniform sampler2D uAlpha;
uniform sampler2D uLayer0;
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
uniform sampler2D uLayer3;
uniform vec4 uTile;
uniform sampler2D uMacro;
out vec4 oColor;
void main() {
  vec4 w = texture(uAlpha, vUv);
  float sum = max(w.r + w.g + w.b + w.a, 1e-4);
  w /= sum;
  vec2 p = vWorld.xz;
  // Most of the ground is one layer: skip the samples of layers with no weight.
  vec3 c = vec3(0.0);
  if (w.r > 0.002) c += w.r * toLinear(texture(uLayer0, p / uTile.x).rgb);
  if (w.g > 0.002) c += w.g * toLinear(texture(uLayer1, p / uTile.y).rgb);
  if (w.b > 0.002) c += w.b * toLinear(texture(uLayer2, p / uTile.z).rgb);
  if (w.a > 0.002) c += w.a * toLinear(texture(uLayer3, p / uTile.w).rgb);
  c *= 0.8 + 0.4 * texture(uMacro, vUv * 6.0).r;
  oColor = finish(shade(c, normalize(vNormal), vWorld), 1.0, vWorld);
}
)";

// Builds one triangle covering the screen from the vertex number alone: ids 0, 1 and 2 give (-1,
// -1), (3, -1) and (-1, 3). Its depth of 1 equals the cleared depth, so the sky passes the
// less-or-equal test just where nothing nearer was drawn.
const char* kSkyVs = R"(
#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Finds the view direction by unprojecting the pixel on the near and far planes and subtracting.
// The gradient colours are written as given, without the exposure curve in finish(). Stars come
// from hashing cells of the direction: with uStars at 1 a cell lights up when its hash reaches
// 0.988, roughly one cell in eighty, and they fade out towards the horizon.
const char* kSkyFs = R"(
#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunDisc;
uniform float uStars;
out vec4 oColor;
float hash(vec3 p) { return fract(sin(dot(p, vec3(12.9898, 78.233, 37.719))) * 43758.5453); }
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c = d.y >= 0.0 ? mix(uHorizon, uTop, pow(clamp(d.y, 0.0, 1.0), 0.55))
                      : mix(uHorizon, uGround, pow(clamp(-d.y * 4.0, 0.0, 1.0), 0.6));
  float s = dot(d, -uSunDir);
  c += uSunColor * uSunDisc * (smoothstep(0.9994, 0.9997, s) + 0.25 * pow(max(s, 0.0), 64.0));
  if (uStars > 0.0 && d.y > 0.0) {
    vec3 cell = floor(d * 260.0);
    float h = hash(cell);
    c += vec3(step(1.0 - 0.012 * uStars, h) * (0.5 + 0.5 * hash(cell + 7.0))) * smoothstep(0.0, 0.25, d.y);
  }
  oColor = vec4(c, 1.0);
}
)";

// Uses the same attribute locations as kMeshVs, so the vertex arrays made for the colour pass also
// work for the shadow pass.
const char* kDepthVs = R"(
#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 4) in vec4 aI0;
layout(location = 5) in vec4 aI1;
layout(location = 6) in vec4 aI2;
layout(location = 7) in vec4 aI3;
uniform mat4 uModel;
uniform mat4 uViewProj;
void main() { gl_Position = uViewProj * uModel * mat4(aI0, aI1, aI2, aI3) * vec4(aPos, 1.0); }
)";

// The shadow framebuffer has no colour attachment; depth is written by the fixed pipeline.
const char* kDepthFs = R"(
#version 330 core
void main() {}
)";

// Returns 0 on failure with the compiler's log in `error`, cut to the buffer's size. On success
// `error` is left untouched.
GLuint CompileShader(GLenum kind, const std::string& source, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {0};
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    error = std::string("shader: ") + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// A linked program with its uniform locations cached by name. A uniform that the program lacks
// gives -1, which is cached as well, and OpenGL ignores writes to location -1; that lets
// LightUniforms send one set of values to different programs. The struct has no destructor, so
// Impl deletes the id.
struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> locations;
  GLint operator[](const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    GLint l = glGetUniformLocation(id, name);
    locations.emplace(name, l);
    return l;
  }
  bool Build(const std::string& vs, const std::string& fs, std::string& error) {
    GLuint v = CompileShader(GL_VERTEX_SHADER, vs, error);
    if (!v) return false;
    GLuint f = CompileShader(GL_FRAGMENT_SHADER, fs, error);
    if (!f) return false;
    id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    glLinkProgram(id);
    // An attached shader is only marked for deletion here and goes away with the program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &ok);
    if (!ok) {
      char log[2048] = {0};
      glGetProgramInfoLog(id, sizeof log, nullptr, log);
      error = std::string("program: ") + log;
      return false;
    }
    return true;
  }
};

// glm stores matrices by column, as OpenGL expects, hence no transpose. Like the other uniform
// helpers it writes to the program in use, so glUseProgram(p.id) has to come first.
void SetMat(Program& p, const char* name, const mat4& m) {
  glUniformMatrix4fv(p[name], 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec3(Program& p, const char* name, vec3 v) { glUniform3f(p[name], v.x, v.y, v.z); }

// ---- GPU-side objects ----------------------------------------------------------------------

constexpr int kStride = 12;  // position 3, normal 3, uv 2, colour 4

// The GPU copy of one mesh. MeshFor compares version, vertexCount and firstVertex with the source
// to decide whether the copy is still good; the starting version and the zero vao make a new entry
// upload on first use.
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

// Many copies of one mesh drawn in one call per sub-mesh. Each instance is 20 floats: a 4 by 4
// matrix by columns, then an RGBA tint. `mesh` is a bare pointer, kept alive by `model` for trees
// and by Impl::grassTuft for grass. Copying a batch copies the GL names, so just one of the copies
// may go to FreeBatch.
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
  // Centre in xyz and radius in w, one entry per 20 floats of `all` and in the same order.
  std::vector<vec4> spheres;
};

// The six planes of a view-projection's frustum (normals inwards).
std::array<vec4, 6> FrustumPlanes(const mat4& vp) {
  // After the transpose t[i] is row i of the matrix. A clip-space point is inside the left plane
  // when x >= -w, that is when (row 3 + row 0) dotted with the point is at least 0; the other five
  // follow the same pattern. Dividing by the normal's length turns the result into a true
  // distance.
  mat4 t = glm::transpose(vp);
  std::array<vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  for (auto& q : p) q /= std::max(1e-8f, glm::length(vec3(q)));
  return p;
}

// A sphere is rejected once it lies wholly outside one plane. Near a corner of the frustum one may
// pass although it is out of view, which costs a draw but loses nothing visible.
bool SphereVisible(const std::array<vec4, 6>& planes, vec4 s) {
  for (const vec4& q : planes)
    if (glm::dot(vec3(q), vec3(s)) + q.w < -s.w) return false;
  return true;
}

// The GPU side of one terrain: the ground mesh, the layer weights and the plant batches.
// UpdateTerrain and UpdateGrass rebuild each part separately by its version number.
struct GpuTerrain {
  GLuint vao = 0, vbo = 0, ebo = 0, alpha = 0;
  int indexCount = 0;
  // The terrain data's versions these copies were made from (0: none yet).
  uint64_t heightsVersion = 0, alphasVersion = 0, treesVersion = 0, detailVersion = 0;
  std::vector<std::shared_ptr<Texture>> layers;
  vec4 tile{15, 15, 15, 15};
  std::vector<InstanceBatch> trees;
  std::vector<InstanceBatch> grass;
  // Starts far from any real camera, so the first UpdateGrass sees a large move and builds the
  // grass.
  vec3 grassCentre{1e9f};
  uint64_t lastUsed = 0;
};

// Gives attributes 4 to 8 an identity matrix and a white tint for vertex arrays that do not enable
// them. These values belong to the context, not to a vertex array, and an instanced draw may leave
// them undefined, so they are set again after batches and before single meshes.
void SetStaticInstanceAttributes() {
  glVertexAttrib4f(4, 1, 0, 0, 0);
  glVertexAttrib4f(5, 0, 1, 0, 0);
  glVertexAttrib4f(6, 0, 0, 1, 0);
  glVertexAttrib4f(7, 0, 0, 0, 1);
  glVertexAttrib4f(8, 1, 1, 1, 1);
}

// Writes the layout into the bound vertex array and ties it to the bound GL_ARRAY_BUFFER, so both
// must be bound before the call. A vertex is 48 bytes, with the parts at offsets 0, 12, 24 and 32.
void VertexLayout() {
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, kStride * 4, reinterpret_cast<void*>(0));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, kStride * 4, reinterpret_cast<void*>(12));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, kStride * 4, reinterpret_cast<void*>(24));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, kStride * 4, reinterpret_cast<void*>(32));
}

// Ground layer colours when a prototype names no known texture.
std::shared_ptr<Texture> PlainTexture(Color c) {
  auto t = std::make_shared<Texture>(64, 64, c);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      // Shades the flat colour with noise: a noise value of 0.5 gives a factor of 1 and leaves the
      // colour as it is.
      float n = PerlinNoise(x * 0.21f, y * 0.21f) * 0.25f + 0.875f;
      t->SetPixel(x, y, Color(c.r * n, c.g * n, c.b * n));
    }
  return t;
}

}  // namespace

// ---- the renderer --------------------------------------------------------------------------

struct GlRenderer::Impl {
  Program mesh, terrain, sky, depth;
  GLuint skyVao = 0;
  // The off-screen scene target, created by EnsureTarget on the first Render; fbo is 0 until then.
  GLuint fbo = 0, colour = 0, depthBuffer = 0;
  int width = 0, height = 0;
  GLuint shadowFbo = 0, shadowMap = 0;
  // Texels per side. Init sets it to 0 when the framebuffer is incomplete, which makes ShadowPass
  // return at once.
  int shadowSize = 2048;
  mat4 shadowMatrix{1};
  bool shadowsOn = false;
  GLuint white = 0, macro = 0;
  // Rehashing an unordered_map does not move its elements, so a GpuMesh reference stays good while
  // other meshes are added. Erasing the entry ends it, which happens only in Render's opening
  // sweep and in Evict.
  std::unordered_map<const Mesh*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  std::unordered_map<const Terrain*, GpuTerrain> terrains;
  std::shared_ptr<Mesh> grassTuft;
  // Kept between calls so UploadVisible can reuse its memory.
  std::vector<float> visibleScratch;
  // Counts Render calls. Comparing it with a lastUsed stamp tells whether an object took part in
  // this frame and how long it has been idle.
  uint64_t frame = 0;

  // The GL context must still be current. Names that were never created are 0, which the delete
  // calls ignore, so this also works after an Init that stopped early.
  ~Impl() {
    for (auto& [k, m] : meshes) FreeMesh(m);
    for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
    for (auto& [k, t] : terrains) FreeTerrain(t);
    GLuint tex[] = {colour, shadowMap, white, macro};
    glDeleteTextures(4, tex);
    glDeleteRenderbuffers(1, &depthBuffer);
    glDeleteFramebuffers(1, &fbo);
    glDeleteFramebuffers(1, &shadowFbo);
    glDeleteVertexArrays(1, &skyVao);
    for (GLuint p : {mesh.id, terrain.id, sky.id, depth.id}) glDeleteProgram(p);
  }

  static void FreeMesh(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ebo);
  }
  // Assigning an empty batch also releases the shared model and zeroes the names, so a second call
  // does no harm.
  static void FreeBatch(InstanceBatch& b) {
    glDeleteVertexArrays(1, &b.vao);
    glDeleteBuffers(1, &b.instances);
    b = InstanceBatch{};
  }
  static void FreeTerrain(GpuTerrain& t) {
    glDeleteVertexArrays(1, &t.vao);
    glDeleteBuffers(1, &t.vbo);
    glDeleteBuffers(1, &t.ebo);
    glDeleteTextures(1, &t.alpha);
    for (auto& b : t.trees) FreeBatch(b);
    for (auto& b : t.grass) FreeBatch(b);
  }

  // Stops at the first program that fails to build and reports why in `error`. A shadow
  // framebuffer that cannot be completed is not a failure: the renderer then runs without shadows.
  bool Init(std::string& error) {
    if (!mesh.Build(kMeshVs, std::string(kCommon) + kMeshFs, error)) return false;
    if (!terrain.Build(kTerrainVs, std::string(kCommon) + kTerrainFs, error)) return false;
    if (!sky.Build(kSkyVs, kSkyFs, error)) return false;
    if (!depth.Build(kDepthVs, kDepthFs, error)) return false;
    glGenVertexArrays(1, &skyVao);
    uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // The default minifying filter reads mipmaps, which this single-level texture lacks; without
    // this line it would be incomplete and sample as black.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    // Broad light and dark patches over the ground, so the grass is not one flat colour.
    Texture m(128, 128);
    for (int y = 0; y < 128; ++y)
      for (int x = 0; x < 128; ++x) {
        float n = PerlinNoise(x * 0.07f, y * 0.07f) * 0.7f + PerlinNoise(x * 0.23f + 9, y * 0.23f) * 0.3f;
        m.SetPixel(x, y, Color(n, n, n));
      }
    m.LinearData = true;
    macro = Upload(m, 0);

    glGenFramebuffers(1, &shadowFbo);
    glGenTextures(1, &shadowMap);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Turns a fetch into a depth comparison, as sampler2DShadow requires: the result is 1 where
    // the tested depth is no farther than the stored one, and the linear filter blends
    // neighbouring results into a soft edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
    // With no colour attachment, both buffers must be set to none or the framebuffer may count as
    // incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      Log::Warning("Renderer: no shadow map on this GL.");
      shadowSize = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    BuildGrassTuft();
    return true;
  }

  // Makes the one mesh that the grass batches share. It is 1 unit wide at the root, 0.6 at the tip
  // and 1 high, so the scales chosen in UpdateGrass are directly a tuft's width and height.
  void BuildGrassTuft() {
    // Three crossed blades of two triangles each; darker at the root.
    grassTuft = std::make_shared<Mesh>();
    auto& m = *grassTuft;
    std::vector<int> tris;
    for (int k = 0; k < 3; ++k) {
      // The blades stand at 0, 60 and 120 degrees, so some of them face the viewer from any side.
      float a = k * 3.14159265f / 3;
      vec3 side(std::cos(a) * 0.5f, 0, std::sin(a) * 0.5f);
      int base = static_cast<int>(m.Vertices.size());
      vec3 lean(0.08f * (k - 1), 0, 0.05f);
      m.Vertices.insert(m.Vertices.end(),
                        {-side, side, side * 0.6f + vec3(0, 1, 0) + lean, -side * 0.6f + vec3(0, 1, 0) + lean});
      // Mixes some upward direction into the blade's sideways normal, so grass takes more of the
      // light that the ground around it gets.
      vec3 n = Normalize(glm::cross(side, vec3(0, 1, 0)) + vec3(0, 0.6f, 0));
      for (int i = 0; i < 4; ++i) m.Normals.push_back(n);
      m.Uvs.insert(m.Uvs.end(), {vec2(0, 0), vec2(1, 0), vec2(1, 1), vec2(0, 1)});
      m.Colors.insert(m.Colors.end(), {vec4(0.55f, 0.55f, 0.55f, 1), vec4(0.55f, 0.55f, 0.55f, 1), vec4(1), vec4(1)});
      tris.insert(tris.end(), {base, base + 3, base + 1, base + 1, base + 3, base + 2});
    }
    m.SetTriangles(tris);
  }

  // Fills `existing`, or a new texture when it is 0, and returns the name. The mipmaps are rebuilt
  // on each upload because the minifying filter reads them. The texture stays bound to the active
  // unit, replacing what was there.
  GLuint Upload(const Texture& t, GLuint existing) {
    GLuint id = existing;
    if (!id) glGenTextures(1, &id);
    auto rgba = t.ToRgba8(false);
    glBindTexture(GL_TEXTURE_2D, id);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    GLint wrap = t.Wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    return id;
  }

  // Gives the GL name for a texture, uploading it when it is new or its version has moved on. Null
  // maps to the white pixel. An upload binds to the active unit, so callers select the unit before
  // calling.
  GLuint TextureId(const Texture* t) {
    if (!t) return white;
    GpuTexture& g = textures[t];
    if (!g.id || g.version != t->Version()) {
      g.id = Upload(*t, g.id);
      g.version = t->Version();
    }
    g.lastUsed = frame;
    return g.id;
  }

  // Returns the up-to-date GPU copy of a mesh and stamps it as used this frame. Passing an owner,
  // as scene draws do, lets Render drop the copy once the mesh is gone; shared meshes drawn
  // through batches pass none and leave by idle time.
  GpuMesh& MeshFor(const Mesh& m, const std::shared_ptr<const Mesh>& owner = nullptr) {
    GpuMesh& g = meshes[&m];
    g.lastUsed = frame;
    if (owner && !g.owned) {
      g.owner = owner;
      g.owned = true;
    }
    vec3 first = m.Vertices.empty() ? vec3(0) : m.Vertices.front();
    // Vertex count and first vertex are compared along with the version, so a change in either
    // uploads again even if the version number matches.
    if (g.vao && g.version == m.Version() && g.vertexCount == m.Vertices.size() && g.firstVertex == first) return g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ebo);
    }
    std::vector<float> data(m.Vertices.size() * kStride);
    for (size_t i = 0; i < m.Vertices.size(); ++i) {
      float* d = &data[i * kStride];
      vec3 p = m.Vertices[i];
      // Shorter attribute lists are filled up: an upward normal, a zero uv and a white colour, so
      // a mesh with nothing but positions still draws.
      vec3 n = i < m.Normals.size() ? m.Normals[i] : vec3(0, 1, 0);
      vec2 uv = i < m.Uvs.size() ? m.Uvs[i] : vec2(0);
      vec4 c = i < m.Colors.size() ? m.Colors[i] : vec4(1);
      float v[kStride] = {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y, c.r, c.g, c.b, c.a};
      std::memcpy(d, v, sizeof v);
    }
    // Indices out of range would read past the buffer: drop such triangles.
    std::vector<uint32_t> indices;
    g.subMeshes.clear();
    int count = m.SubMeshCount() > 0 ? m.SubMeshCount() : 0;
    for (int s = 0; s < count; ++s) {
      int first = static_cast<int>(indices.size());
      const auto& tris = m.SubMeshTriangles(s);
      // The bound t + 2 leaves out one or two stray indices at the end of a list.
      for (size_t t = 0; t + 2 < tris.size(); t += 3) {
        if (tris[t] < 0 || tris[t + 1] < 0 || tris[t + 2] < 0) continue;
        size_t n = m.Vertices.size();
        if (static_cast<size_t>(tris[t]) >= n || static_cast<size_t>(tris[t + 1]) >= n ||
            static_cast<size_t>(tris[t + 2]) >= n)
          continue;
        indices.insert(indices.end(), {uint32_t(tris[t]), uint32_t(tris[t + 1]), uint32_t(tris[t + 2])});
      }
      // An empty sub-mesh is still recorded with count 0, so positions in this list match the
      // mesh's own sub-mesh numbers.
      g.subMeshes.emplace_back(first, static_cast<int>(indices.size()) - first);
    }
    g.indexCount = static_cast<int>(indices.size());
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, data.size() * 4, data.data(), GL_DYNAMIC_DRAW);
    // The vertex array remembers its index buffer, so this bind must come after
    // glBindVertexArray(g.vao) and before the array is unbound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * 4, indices.data(), GL_DYNAMIC_DRAW);
    VertexLayout();
    glBindVertexArray(0);
    g.version = m.Version();
    g.vertexCount = m.Vertices.size();
    g.firstVertex = first;
    return g;
  }

  // Gives the batch a vertex array of its own that reads vertices from the mesh's buffers and
  // instances from a private one. If the mesh is uploaded again later, its buffer names stay the
  // same and the batch sees the new data.
  void MakeBatch(InstanceBatch& b, const Mesh& m, const std::vector<float>& instances) {
    GpuMesh& g = MeshFor(m);
    if (!b.vao) {
      glGenVertexArrays(1, &b.vao);
      glGenBuffers(1, &b.instances);
    }
    b.mesh = &m;
    b.count = static_cast<int>(instances.size() / 20);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    // Must run while the mesh's vertex buffer is bound; the instance buffer is bound afterwards,
    // just in time for the attributes that read from it.
    VertexLayout();
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBindBuffer(GL_ARRAY_BUFFER, b.instances);
    glBufferData(GL_ARRAY_BUFFER, instances.size() * 4, instances.data(), GL_DYNAMIC_DRAW);
    for (int i = 0; i < 5; ++i) {
      glEnableVertexAttribArray(4 + i);
      // Five vec4 attributes, 16 bytes apart in an 80-byte instance: four matrix columns and the
      // tint. The divisor of 1 advances them once per instance and not once per vertex.
      glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, 20 * 4, reinterpret_cast<void*>(static_cast<size_t>(i) * 16));
      glVertexAttribDivisor(4 + i, 1);
    }
    glBindVertexArray(0);
  }

  // Uploads the instances inside `planes`; the batch then draws only those.
  void UploadVisible(InstanceBatch& b, const std::array<vec4, 6>& planes, vec3 eye = vec3(0),
                     float maxDistance = 1e30f) {
    // A batch with no stored instances keeps the buffer and count from MakeBatch.
    if (b.all.empty()) return;
    visibleScratch.clear();
    // The default distance of 1e30 overflows to infinity when squared as a float, so nothing is
    // then too far away.
    float max2 = maxDistance * maxDistance;
    for (size_t i = 0; i < b.spheres.size(); ++i) {
      vec3 d = vec3(b.spheres[i]) - eye;
      if (glm::dot(d, d) > max2) continue;
      if (SphereVisible(planes, b.spheres[i]))
        visibleScratch.insert(visibleScratch.end(), b.all.begin() + i * 20, b.all.begin() + i * 20 + 20);
    }
    // Later draws use this count, which may be 0; the callers check for that before drawing.
    b.count = static_cast<int>(visibleScratch.size() / 20);
    glBindBuffer(GL_ARRAY_BUFFER, b.instances);
    glBufferData(GL_ARRAY_BUFFER, visibleScratch.size() * 4, visibleScratch.data(), GL_STREAM_DRAW);
  }

  // Makes or resizes the colour and depth storage, and does nothing when the size is unchanged.
  // The GL names survive a resize. After a change the scene framebuffer is left bound, but not
  // after the early return, so Render binds it in either case.
  void EnsureTarget(int w, int h) {
    if (fbo && w == width && h == height) return;
    if (!fbo) {
      glGenFramebuffers(1, &fbo);
      glGenTextures(1, &colour);
      glGenRenderbuffers(1, &depthBuffer);
    }
    width = w;
    height = h;
    glBindTexture(GL_TEXTURE_2D, colour);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colour, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
  }

  // ---- terrain ----

  void UpdateTerrain(const Terrain& t, GpuTerrain& g) {
    const TerrainData& d = t.Data;
    int n = d.Resolution();
    vec3 size = d.Size();
    // Rebuilds the ground as one vertex per height sample: position, normal and uv, 8 floats in
    // all.
    if (d.HeightsVersion() != g.heightsVersion || !g.vao) {
      g.heightsVersion = d.HeightsVersion();
      std::vector<float> data(static_cast<size_t>(n) * n * 8);
      float sx = size.x / (n - 1), sz = size.z / (n - 1);
      for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) {
          float h = d.Height(x, z);
          float hl = d.Height(x - 1, z), hr = d.Height(x + 1, z), hd = d.Height(x, z - 1), hu = d.Height(x, z + 1);
          // Central differences give the slope. With samples 1 unit apart, 2 on the left and 4 on
          // the right, x is (2 - 4) / 2 = -1, so the normal leans towards the lower side.
          vec3 nrm = Normalize(vec3((hl - hr) / (2 * sx), 1, (hd - hu) / (2 * sz)));
          float* o = &data[(static_cast<size_t>(z) * n + x) * 8];
          float v[8] = {x * sx, h, z * sz, nrm.x, nrm.y, nrm.z, x / float(n - 1), z / float(n - 1)};
          std::memcpy(o, v, sizeof v);
        }
      std::vector<uint32_t> idx;
      idx.reserve(static_cast<size_t>(n - 1) * (n - 1) * 6);
      for (int z = 0; z + 1 < n; ++z)
        for (int x = 0; x + 1 < n; ++x) {
          // The four corners of a cell: b is one step along x from a, c one row further in z, and
          // e lies opposite a. In a grid of 5 samples per side the first cell has corners 0, 1, 5
          // and 6.
          uint32_t a = z * n + x, b = a + 1, c = a + n, e = c + 1;
          idx.insert(idx.end(), {a, c, b, b, c, e});  // clockwise seen from above
        }
      if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
      }
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBufferData(GL_ARRAY_BUFFER, data.size() * 4, data.data(), GL_STATIC_DRAW);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, idx.size() * 4, idx.data(), GL_STATIC_DRAW);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(0));
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
      glBindVertexArray(0);
      g.indexCount = static_cast<int>(idx.size());
      g.grassCentre = vec3(1e9f);  // heights moved: grass must settle again
      // Trees stand on the heights as well, so this makes the tree block below place them again.
      g.treesVersion = 0;
    }

    int ar = d.AlphamapResolution();
    int layers = d.LayerCount();
    if (d.AlphamapsVersion() != g.alphasVersion || !g.alpha) {
      g.alphasVersion = d.AlphamapsVersion();
      // With no usable weights the map shrinks to one pixel of (255, 0, 0, 0), which covers the
      // whole ground with the first layer.
      int res = ar > 0 && layers > 0 && d.Alphamaps().size() >= static_cast<size_t>(ar) * ar * layers ? ar : 1;
      std::vector<uint8_t> px(static_cast<size_t>(res) * res * 4, 0);
      for (size_t i = 0; i < static_cast<size_t>(res) * res; ++i) {
        if (res == 1) {
          px[0] = 255;
          break;
        }
        // One RGBA pixel holds four weights, so layers past the fourth are not drawn. A weight of
        // 0.5 is stored as 128.
        for (int l = 0; l < std::min(layers, 4); ++l)
          px[i * 4 + l] = static_cast<uint8_t>(std::clamp(d.Alphamaps()[i * layers + l], 0.0f, 1.0f) * 255.0f + 0.5f);
      }
      if (!g.alpha) glGenTextures(1, &g.alpha);
      glBindTexture(GL_TEXTURE_2D, g.alpha);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, res, res, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      // The layer textures are looked up together with the weights, so they are refreshed when the
      // alphamap version changes. All four slots are filled, because Render binds four without
      // checking.
      g.layers.clear();
      static const Color fallback[4] = {Color::Bytes(112, 150, 62), Color::Bytes(90, 135, 55),
                                        Color::Bytes(120, 105, 80), Color::Bytes(125, 122, 118)};
      for (int l = 0; l < 4; ++l) {
        std::shared_ptr<Texture> tex;
        Color tint = fallback[l];
        if (l < layers) {
          tex = RenderAssets::FindTexture(d.Prototypes()[l].Texture);
          // The shader divides by this size, so it is kept at 0.5 or more.
          g.tile[l] = std::max(0.5f, d.Prototypes()[l].TileSize.x);
          tint = d.Prototypes()[l].Tint;
        }
        g.layers.push_back(tex ? tex : PlainTexture(tint));
      }
    }

    if (d.TreesVersion() != g.treesVersion) {
      g.treesVersion = d.TreesVersion();
      for (auto& b : g.trees) FreeBatch(b);
      g.trees.clear();
      vec3 origin = t.Position();
      // At least one kind exists even without prototypes, so the fallback to kind 0 below stays
      // inside perKind.
      size_t kinds = std::max<size_t>(d.TreePrototypes().size(), 1);
      std::vector<std::vector<float>> perKind(kinds);
      for (const TreeInstance& ti : d.TreeInstances()) {
        size_t k = ti.PrototypeIndex >= 0 && static_cast<size_t>(ti.PrototypeIndex) < kinds ? ti.PrototypeIndex : 0;
        // Tree positions are fractions of the terrain's size: x 0.25 on a terrain 200 wide stands
        // 50 from its corner. The height is sampled from the ground, and the instance's own y is
        // not used.
        vec3 p = origin + vec3(ti.Position.x * size.x, d.InterpolatedHeight(ti.Position.x, ti.Position.z),
                               ti.Position.z * size.z);
        // Read from the right: scale first, then turn about the vertical axis, then move into
        // place.
        mat4 m = glm::translate(mat4(1), p) * glm::rotate(mat4(1), ti.Rotation, vec3(0, 1, 0)) *
                 glm::scale(mat4(1), vec3(ti.WidthScale, ti.HeightScale, ti.WidthScale));
        auto& v = perKind[k];
        const float* f = glm::value_ptr(m);
        v.insert(v.end(), f, f + 16);
        v.insert(v.end(), {ti.TintColor.r, ti.TintColor.g, ti.TintColor.b, ti.TintColor.a});
      }
      for (size_t k = 0; k < kinds; ++k) {
        if (perKind[k].empty()) continue;
        std::string name = k < d.TreePrototypes().size() ? d.TreePrototypes()[k].Model : "";
        auto model = RenderAssets::FindModel(name, static_cast<int>(k));
        if (!model || !model->MeshData || model->MeshData->TriangleCount() == 0) continue;
        InstanceBatch b;
        b.model = model;
        if (k < d.TreePrototypes().size()) {
          // The order matters: DrawBatch gives the first colour to sub-mesh 0 and the second to
          // the sub-meshes after it.
          b.colours = {d.TreePrototypes()[k].Trunk, d.TreePrototypes()[k].Foliage};
        }
        // Comes before the move below, which empties perKind[k].
        MakeBatch(b, *model->MeshData, perKind[k]);
        b.all = std::move(perKind[k]);
        vec3 lo = model->MeshData->BoundsMin(), hi = model->MeshData->BoundsMax();
        // The sphere is centred on the model's origin, not on the middle of its box, so the radius
        // must reach the farthest corner from there. Bounds of (-1, 0, -1) to (1, 4, 1) give the
        // length of (1, 4, 1), about 4.24.
        float radius = glm::length(glm::max(glm::abs(lo), glm::abs(hi)));
        for (size_t i = 0; i + 20 <= b.all.size(); i += 20) {
          // The lengths of the first two matrix columns are the width and height scales, since
          // rotation keeps lengths. The third column repeats the width, and the larger scale keeps
          // the sphere big enough.
          float scale = std::max(glm::length(vec3(b.all[i], b.all[i + 1], b.all[i + 2])),
                                 glm::length(vec3(b.all[i + 4], b.all[i + 5], b.all[i + 6])));
          b.spheres.emplace_back(b.all[i + 12], b.all[i + 13], b.all[i + 14], radius * scale);
        }
        g.trees.push_back(b);
      }
    }
  }

  // Plants one batch of tufts per detail kind around the camera. It needs the terrain's heights in
  // place and works in world coordinates, so the batches are drawn with an identity uModel.
  void UpdateGrass(const Terrain& t, GpuTerrain& g, vec3 camera) {
    const TerrainData& d = t.Data;
    int res = d.DetailResolution();
    size_t kinds = d.DetailPrototypes().size();
    if (res <= 0 || kinds == 0) {
      for (auto& b : g.grass) FreeBatch(b);
      g.grass.clear();
      return;
    }
    // Measured on the ground plane, so climbing or falling does not trigger a rebuild; the 6 units
    // of slack keep a slowly moving camera from rebuilding on each frame.
    bool moved = Distance(vec3(camera.x, 0, camera.z), vec3(g.grassCentre.x, 0, g.grassCentre.z)) > 6;
    if (d.DetailVersion() == g.detailVersion && !moved) return;
    g.detailVersion = d.DetailVersion();
    g.grassCentre = camera;
    for (auto& b : g.grass) FreeBatch(b);
    g.grass.clear();
    vec3 origin = t.Position();
    vec3 size = d.Size();
    float cell = size.x / res;
    const float radius = std::min(70.0f, d.Detail.DetailObjectDistance);
    int cx = static_cast<int>((camera.x - origin.x) / cell), cz = static_cast<int>((camera.z - origin.z) / cell);
    // One cell extra makes up for the camera's position being cut down to a whole cell; the circle
    // test further down trims the square block.
    int r = static_cast<int>(radius / cell) + 1;
    for (size_t k = 0; k < kinds; ++k) {
      const auto& layer = d.DetailLayer(static_cast<int>(k));
      if (layer.size() < static_cast<size_t>(res) * res) continue;
      const DetailPrototype& proto = d.DetailPrototypes()[k];
      std::vector<float> inst;
      for (int z = std::max(0, cz - r); z <= std::min(res - 1, cz + r); ++z)
        for (int x = std::max(0, cx - r); x <= std::min(res - 1, cx + r); ++x) {
          // The stored count merely switches a cell on: 1 and 8 both give a single tuft.
          int count = layer[static_cast<size_t>(z) * res + x];
          if (count <= 0) continue;
          // A stable jitter per cell so tufts do not jump when the set is rebuilt.
          uint32_t hsh = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(z) * 19349663u ^
                         static_cast<uint32_t>(k) * 83492791u;
          auto rnd = [&hsh] {
            // Each step keeps the top 24 bits and divides by 2^24, giving a value in [0, 1). The
            // calls below draw from one sequence per cell, so adding or reordering a call changes
            // the place, size or tint of existing tufts.
            hsh = hsh * 1664525u + 1013904223u;
            return (hsh >> 8) / 16777216.0f;
          };
          float wx = origin.x + (x + rnd()) * cell, wz = origin.z + (z + rnd()) * cell;
          float dx = wx - camera.x, dz = wz - camera.z;
          if (dx * dx + dz * dz > radius * radius) continue;
          float wy = origin.y + d.InterpolatedHeight((wx - origin.x) / size.x, (wz - origin.z) / size.z);
          float wdt = proto.MinWidth + (proto.MaxWidth - proto.MinWidth) * rnd();
          float hgt = proto.MinHeight + (proto.MaxHeight - proto.MinHeight) * rnd();
          // Sunk by 0.05 so that the root's edges do not hover over sloping ground.
          mat4 m = glm::translate(mat4(1), vec3(wx, wy - 0.05f, wz)) *
                   glm::rotate(mat4(1), rnd() * 6.283f, vec3(0, 1, 0)) * glm::scale(mat4(1), vec3(wdt, hgt, wdt));
          const float* f = glm::value_ptr(m);
          inst.insert(inst.end(), f, f + 16);
          Color c = Lerp(proto.HealthyColor, proto.DryColor, rnd());
          inst.insert(inst.end(), {c.r, c.g, c.b, 1});
        }
      if (inst.empty()) continue;
      InstanceBatch b;
      // A wave above 0 also makes DrawBatch turn face culling off, so the blades show from both
      // sides.
      b.wave = d.Detail.WavingGrassStrength * 0.12f;
      // Neither `all` nor `spheres` is filled for grass: the whole set is uploaded once here and
      // drawn in full until the next rebuild.
      MakeBatch(b, *grassTuft, inst);
      g.grass.push_back(b);
    }
  }

  // ---- passes ----

  void LightUniforms(Program& p, const DrawList& f, vec3 skyAmb, vec3 groundAmb, vec3 fog) {
    // Sends the lighting values that the functions in kCommon read. Program p must already be in
    // use.
    SetVec3(p, "uSunDir", f.SunDirection);
    SetVec3(p, "uSunLight", f.SunLight);
    SetVec3(p, "uSkyAmb", skyAmb);
    SetVec3(p, "uGroundAmb", groundAmb);
    SetVec3(p, "uFogColor", fog);
    glUniform2f(p["uFog"], f.FogStart, f.FogEnd);
    SetVec3(p, "uCamPos", f.CameraPosition);
    glUniform1i(p["uShadows"], shadowsOn ? 1 : 0);
    SetMat(p, "uShadowMatrix", shadowMatrix);
    // Unit 7 is set aside for the shadow map, clear of units 0 to 5 that the terrain uses. Going
    // back to unit 0 at the end matters, because the mesh draws bind their textures without
    // choosing a unit.
    glActiveTexture(GL_TEXTURE7);
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glUniform1i(p["uShadowMap"], 7);
    glActiveTexture(GL_TEXTURE0);
  }

  // Draws one item with the mesh program, which must be in use with its light uniforms set. A
  // negative SubMesh draws the whole mesh, and a number past the last one draws nothing. The
  // material must not be null.
  void DrawMeshItem(const DrawItem& item, GlFrameStats& stats) {
    GpuMesh& g = MeshFor(*item.MeshData, item.MeshOwner);
    int first = 0, count = g.indexCount;
    if (item.SubMesh >= 0) {
      if (item.SubMesh >= static_cast<int>(g.subMeshes.size())) return;
      first = g.subMeshes[item.SubMesh].first;
      count = g.subMeshes[item.SubMesh].second;
    }
    if (count <= 0) return;
    const Material& m = *item.Mat;
    Color c = m.GetColor().Linear();
    // Alpha counts just for transparent materials; an opaque one is written with 1 whatever its
    // colour holds.
    glUniform4f(mesh["uColor"], c.r, c.g, c.b, m.IsTransparent() ? c.a : 1.0f);
    glUniform1i(mesh["uUnlit"], m.Shade == Shading::Unlit ? 1 : 0);
    bool tex = m.MainTexture != nullptr;
    glUniform1i(mesh["uUseTex"], tex ? 1 : 0);
    if (tex) {
      glBindTexture(GL_TEXTURE_2D, TextureId(m.MainTexture.get()));
      glUniform1i(mesh["uTexLinear"], m.MainTexture->LinearData ? 1 : 0);
      glUniform2f(mesh["uTexScale"], m.TextureScale.x, m.TextureScale.y);
    }
    if (m.DoubleSided || m.IsTransparent())
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    SetMat(mesh, "uModel", item.Model);
    glBindVertexArray(g.vao);
    // With a bound index buffer the last argument is a byte offset, hence the first index times 4.
    glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(static_cast<size_t>(first) * 4));
    ++stats.drawCalls;
    ++stats.meshes;
  }

  // Draws the instances now in the batch's buffer, one call per sub-mesh. Colours given with the
  // batch win over the model's materials, and a list shorter than the sub-meshes repeats its last
  // entry: with two colours, sub-mesh 3 takes the second.
  void DrawBatch(const InstanceBatch& b, GlFrameStats& stats) {
    GpuMesh& g = MeshFor(*b.mesh);
    glBindVertexArray(b.vao);
    glUniform1f(mesh["uWave"], b.wave);
    for (size_t s = 0; s < g.subMeshes.size(); ++s) {
      auto [first, count] = g.subMeshes[s];
      if (count <= 0) continue;
      std::shared_ptr<Material> m;
      if (b.model && !b.model->Materials.empty()) m = b.model->Materials[std::min(s, b.model->Materials.size() - 1)];
      Color c = m ? m->GetColor() : Color::White();
      if (!b.colours.empty()) c = b.colours[std::min(s, b.colours.size() - 1)];
      c = c.Linear();
      glUniform4f(mesh["uColor"], c.r, c.g, c.b, 1);
      glUniform1i(mesh["uUnlit"], 0);
      bool tex = m && m->MainTexture;
      glUniform1i(mesh["uUseTex"], tex ? 1 : 0);
      if (tex) {
        glBindTexture(GL_TEXTURE_2D, TextureId(m->MainTexture.get()));
        glUniform1i(mesh["uTexLinear"], m->MainTexture->LinearData ? 1 : 0);
        glUniform2f(mesh["uTexScale"], m->TextureScale.x, m->TextureScale.y);
      }
      if ((m && m->DoubleSided) || b.wave > 0)
        glDisable(GL_CULL_FACE);
      else
        glEnable(GL_CULL_FACE);
      glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                              reinterpret_cast<void*>(static_cast<size_t>(first) * 4), b.count);
      ++stats.drawCalls;
    }
    // Put back to 0 so that the single meshes drawn next do not sway.
    glUniform1f(mesh["uWave"], 0);
  }

  void ShadowPass(const DrawList& f) {
    // Cleared first and set at the very end, so a frame that returns early is drawn unshadowed and
    // does not read last frame's map.
    shadowsOn = false;
    // A sun at or near the horizon is left out, as its shadows would stretch far beyond the mapped
    // square.
    if (!f.SunShadows || shadowSize <= 0 || f.SunDirection.y > -0.05f) return;
    // A square of ground ahead of the camera, where shadows are seen.
    vec3 fwd = Normalize(vec3(f.CameraForward.x, 0, f.CameraForward.z));
    vec3 centre = f.CameraPosition + fwd * 55.0f;
    // The map covers 180 by 180 units around a point 55 ahead of the camera; at 2048 texels that
    // is about 0.09 units each. The light's eye sits 200 units up the sun's direction, in the
    // middle of the 400 deep range.
    const float half = 90, depthRange = 400;
    // lookAt breaks down when the up vector is parallel to the view, so an almost vertical sun
    // uses z as up.
    mat4 view = glm::lookAt(centre - f.SunDirection * (depthRange * 0.5f), centre,
                            std::abs(f.SunDirection.y) > 0.99f ? vec3(0, 0, 1) : vec3(0, 1, 0));
    mat4 proj = glm::ortho(-half, half, -half, half, 0.0f, depthRange);
    // Snap to texels so the shadow edges do not crawl while the camera moves.
    mat4 vp = proj * view;
    vec4 o = vp * vec4(0, 0, 0, 1);
    // Clip space runs from -1 to 1 over the whole map, so half the size converts it to texels. A
    // world origin at 0.3003 lands on texel 307.51 of 1024 and is shifted by 0.49 of a texel to
    // 308.
    float texel = shadowSize * 0.5f;
    vec2 shift = (glm::round(vec2(o) * texel) - vec2(o) * texel) / texel;
    vp = glm::translate(mat4(1), vec3(shift, 0)) * vp;
    shadowMatrix = vp;

    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    // Both faces cast, so open or single-sided meshes do not lose their shadow.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depths slightly away from the light, so lit surfaces do not speckle
    // themselves with shadow.
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depth.id);
    SetMat(depth, "uViewProj", vp);
    SetMat(depth, "uModel", mat4(1));
    auto planes = FrustumPlanes(vp);
    for (auto& [terrainPtr, g] : terrains) {
      // Render stamps the terrains of this frame before calling here; others still in the map are
      // not in the scene now.
      if (g.lastUsed != frame) continue;
      for (auto& b : g.trees) {
        // Filters by the light's box, so a tree behind the camera can still throw its shadow into
        // view. This overwrites the instance buffer, and Render fills it again for the camera
        // before drawing colour.
        UploadVisible(b, planes);
        if (b.count == 0) continue;
        GpuMesh& gm = MeshFor(*b.mesh);
        glBindVertexArray(b.vao);
        glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, b.count);
      }
    }
    SetStaticInstanceAttributes();
    for (const DrawItem& item : f.Opaque) {
      // Unlit materials cast no shadow.
      if (item.Mat->Shade == Shading::Unlit) continue;
      GpuMesh& gm = MeshFor(*item.MeshData, item.MeshOwner);
      SetMat(depth, "uModel", item.Model);
      glBindVertexArray(gm.vao);
      int first = 0, count = gm.indexCount;
      if (item.SubMesh >= 0 && item.SubMesh < static_cast<int>(gm.subMeshes.size())) {
        first = gm.subMeshes[item.SubMesh].first;
        count = gm.subMeshes[item.SubMesh].second;
      }
      if (count > 0)
        glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(static_cast<size_t>(first) * 4));
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    shadowsOn = true;
  }

  // Draws one frame into the scene target and leaves the draw list and the counts in f and stats.
  // Sizes below 1 are raised to 1, since a minimised window may report 0 and a framebuffer needs
  // some area.
  void Render(World& world, int w, int h, DrawList& f, GlFrameStats& stats) {
    ++frame;
    stats = GlFrameStats{};
    w = std::max(1, w);
    h = std::max(1, h);
    // Runs before the draw list is gathered: a new mesh may sit at a freed mesh's address, and
    // looking it up first would find the old copy.
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (it->second.owned && it->second.owner.expired()) {
        FreeMesh(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    GatherDrawList(world, w, h, f);

    SkyGradient grad;
    bool skyGradient = false;
    if (f.Sky && f.Sky->Sky) {
      grad = *f.Sky->Sky;
      skyGradient = true;
    } else if (f.Sky) {
      // A sky material without a gradient becomes a plain sky of its colour.
      grad.Top = grad.Horizon = grad.Ground = f.Sky->GetColor();
      skyGradient = true;
    }
    Color background = f.Background;
    // Fog keeps its gamma-space colour because finish() mixes it in after the tone curve. Taking
    // the horizon's colour lets far ground melt into the sky.
    vec3 fogColour = skyGradient ? grad.Horizon.Rgb() : background.Rgb();
    // Ambient light is added in linear space, so these colours are converted first; the sky part
    // is halfway between top and horizon.
    vec3 skyAmb = (skyGradient ? glm::mix(grad.Top.Linear().Rgb(), grad.Horizon.Linear().Rgb(), 0.5f)
                               : background.Linear().Rgb()) *
                  0.55f * f.Ambient;
    vec3 groundAmb = (skyGradient ? grad.Ground.Linear().Rgb() : vec3(0.2f)) * 0.35f * f.Ambient;

    for (const Terrain* t : f.Terrains) {
      GpuTerrain& g = terrains[t];
      g.lastUsed = frame;
      UpdateTerrain(*t, g);
      UpdateGrass(*t, g, f.CameraPosition);
    }
    // Has to come before the scene target is bound, since the pass changes both framebuffer and
    // viewport, and after the terrain update, whose trees it draws.
    if (f.HasCamera) ShadowPass(f);

    EnsureTarget(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, w, h);
    // glClear leaves depth alone while depth writes are off, so they are switched on first.
    glDepthMask(GL_TRUE);
    glClearColor(background.r, background.g, background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // Without a camera the frame is just the background colour.
    if (!f.HasCamera) return;

    mat4 vp = f.Projection * f.View;
    glEnable(GL_DEPTH_TEST);
    // The sky is drawn at exactly the cleared depth and needs the equal case to pass.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CW);  // the game's meshes wind clockwise seen from the front
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);

    // Terrain.
    glUseProgram(terrain.id);
    SetMat(terrain, "uViewProj", vp);
    LightUniforms(terrain, f, skyAmb, groundAmb, fogColour);
    glEnable(GL_CULL_FACE);
    for (const Terrain* t : f.Terrains) {
      GpuTerrain& g = terrains[t];
      SetVec3(terrain, "uOrigin", t->Position());
      glActiveTexture(GL_TEXTURE0);
      glBindTexture(GL_TEXTURE_2D, g.alpha);
      glUniform1i(terrain["uAlpha"], 0);
      const char* names[4] = {"uLayer0", "uLayer1", "uLayer2", "uLayer3"};
      for (int l = 0; l < 4; ++l) {
        // The unit is chosen before TextureId, whose upload would otherwise bind over the layer
        // set up just before.
        glActiveTexture(GL_TEXTURE1 + l);
        glBindTexture(GL_TEXTURE_2D, TextureId(g.layers[l].get()));
        glUniform1i(terrain[names[l]], 1 + l);
      }
      glActiveTexture(GL_TEXTURE5);
      glBindTexture(GL_TEXTURE_2D, macro);
      glUniform1i(terrain["uMacro"], 5);
      glActiveTexture(GL_TEXTURE0);
      glUniform4f(terrain["uTile"], g.tile.x, g.tile.y, g.tile.z, g.tile.w);
      glBindVertexArray(g.vao);
      glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
      ++stats.drawCalls;
    }

    // Trees, grass and opaque meshes.
    glUseProgram(mesh.id);
    SetMat(mesh, "uViewProj", vp);
    glUniform1f(mesh["uTime"], static_cast<float>(Time::Now()));
    glUniform1f(mesh["uWave"], 0);
    glUniform1i(mesh["uTex"], 0);
    LightUniforms(mesh, f, skyAmb, groundAmb, fogColour);
    SetMat(mesh, "uModel", mat4(1));
    auto viewPlanes = FrustumPlanes(vp);
    for (const Terrain* t : f.Terrains) {
      GpuTerrain& g = terrains[t];
      for (auto& b : g.trees) {
        // Uploads again with the camera's planes and the terrain's tree distance, replacing the
        // selection left by the shadow pass.
        UploadVisible(b, viewPlanes, f.CameraPosition, t->Data.TreeDrawing.TreeDistance);
        if (b.count == 0) continue;
        DrawBatch(b, stats);
        stats.trees += b.count;
      }
      for (auto& b : g.grass) {
        DrawBatch(b, stats);
        stats.grass += b.count;
      }
    }
    SetMat(mesh, "uModel", mat4(1));
    SetStaticInstanceAttributes();
    for (const DrawItem& item : f.Opaque) DrawMeshItem(item, stats);

    // Sky behind everything drawn so far.
    glDisable(GL_CULL_FACE);
    // Drawn after the opaque things, so the sky shader runs only for pixels they left open.
    if (skyGradient) {
      glUseProgram(this->sky.id);
      SetMat(this->sky, "uInvViewProj", glm::inverse(vp));
      SetVec3(this->sky, "uTop", grad.Top.Rgb());
      SetVec3(this->sky, "uHorizon", grad.Horizon.Rgb());
      SetVec3(this->sky, "uGround", grad.Ground.Rgb());
      SetVec3(this->sky, "uSunDir", f.SunDirection);
      // Scales a bright sun down by its largest channel, keeping the hue: (3, 2.4, 1.5) becomes
      // (1, 0.8, 0.5). Values already at or below 1 stay as they are.
      vec3 sunColour =
          glm::min(f.SunLight / std::max(1.0f, std::max(f.SunLight.x, std::max(f.SunLight.y, f.SunLight.z))), vec3(1));
      SetVec3(this->sky, "uSunColor", sunColour);
      glUniform1f(this->sky["uSunDisc"], grad.SunDisc);
      glUniform1f(this->sky["uStars"], grad.Stars);
      // The sky triangle must leave the depth buffer as the scene wrote it.
      glDepthMask(GL_FALSE);
      glBindVertexArray(skyVao);
      glDrawArrays(GL_TRIANGLES, 0, 3);
      glDepthMask(GL_TRUE);
      ++stats.drawCalls;
    }

    // Blended meshes, far to near, without writing depth.
    if (!f.Transparent.empty()) {
      glUseProgram(mesh.id);
      SetStaticInstanceAttributes();
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      // Depth is still tested, so solid things hide blended ones, but a blended surface does not
      // block another that is drawn after it.
      glDepthMask(GL_FALSE);
      for (const DrawItem& item : f.Transparent) DrawMeshItem(item, stats);
      glDepthMask(GL_TRUE);
      glDisable(GL_BLEND);
    }
    glBindVertexArray(0);
    // Returns winding, culling and depth testing to OpenGL's initial settings for whatever draws
    // next into the target.
    glFrontFace(GL_CCW);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);

    Evict(f);
  }

  // Frees meshes and terrains that have gone unused. The check runs every 120 frames and needs
  // more than 240 idle ones: something last used in frame 100 is kept at frame 240 and freed at
  // 360. It runs last in Render because it ends references into the maps.
  void Evict(const DrawList&) {
    if (frame % 120 != 0) return;
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frame - it->second.lastUsed > 240) {
        FreeMesh(it->second);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = terrains.begin(); it != terrains.end();) {
      if (frame - it->second.lastUsed > 240) {
        FreeTerrain(it->second);
        it = terrains.erase(it);
      } else {
        ++it;
      }
    }
  }
};

GlRenderer::GlRenderer() : impl(std::make_unique<Impl>()) {}
// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(std::string& error) { return impl->Init(error); }

// `frame` here is the renderer's own draw list, refilled on each call, and not the frame counter
// of the same name in Impl.
void GlRenderer::Render(World& world, int width, int height) { impl->Render(world, width, height, frame, stats); }

// Lets more be drawn over the finished scene before Present. It needs an earlier Render; until
// then fbo is 0, which names the window's framebuffer.
void GlRenderer::BindSceneTarget() {
  glBindFramebuffer(GL_FRAMEBUFFER, impl->fbo);
  glViewport(0, 0, impl->width, impl->height);
}

// Copies the scene to the window, stretching it with linear filtering when the sizes differ, and
// leaves the window's framebuffer bound.
void GlRenderer::Present(int windowWidth, int windowHeight) {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, impl->fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, impl->width, impl->height, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Returns the last rendered picture as tightly packed RGBA rows, top row first, or an empty vector
// before the first Render. Width and height are set in both cases. The read makes the CPU wait for
// the GPU to finish drawing.
std::vector<uint8_t> GlRenderer::ReadPixels(int& width, int& height) {
  width = impl->width;
  height = impl->height;
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  if (!impl->fbo || px.empty()) return {};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, impl->fbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL's rows start at the bottom; a picture file starts at the top.
  std::vector<uint8_t> flipped(px.size());
  size_t row = static_cast<size_t>(width) * 4;
  // At a height of 720, output row 0 is taken from GL row 719.
  for (int y = 0; y < height; ++y) std::memcpy(&flipped[y * row], &px[(height - 1 - y) * row], row);
  // Blending also changes the target's alpha, so it is forced to opaque here; otherwise a saved
  // picture could show see-through patches.
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  return flipped;
}

}  // namespace kestrin

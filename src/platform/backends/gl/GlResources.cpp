// The renderer's GPU copies of meshes, textures and instance batches, and the shader plumbing
// every pass uses.
#include <algorithm>
#include <cstring>

#include <glm/gtc/type_ptr.hpp>

#include "platform/Mesh.h"
#include "platform/backends/gl/GlRendererImpl.h"

namespace kestrin {

namespace glrender {

// Light is added up in linear space; finish then applies the tone curve and gamma, and mixes the
// fog in after that, so uFogColor has to be a display colour and not a linear one. The ambient
// follows the normal: straight up takes all sky, level takes half of each, straight down all
// ground. Points outside the shadow map count as lit. The step of 0.15 along the normal and the
// 0.0015 taken off the depth keep a surface from shadowing itself.
const char* const kShading = R"(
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

namespace {
// The driver's words on a shader or program that did not build.
template <typename GetLog>
std::string BuildLog(const char* what, GLuint id, GetLog getLog) {
  // Zeroed so that an empty log still ends properly; longer logs are cut to fit.
  char log[2048] = {0};
  getLog(id, sizeof log, nullptr, log);
  return std::string(what) + log;
}
}  // namespace

// Returns 0 on failure with the driver's log in `error`. Otherwise the caller owns the shader and
// has to delete it.
GLuint CompileShader(GLenum kind, const std::string& source, std::string& error) {
  GLuint s = glCreateShader(kind);
  const char* text = source.c_str();
  glShaderSource(s, 1, &text, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    error = BuildLog("shader: ", s, glGetShaderInfoLog);
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLint Program::operator[](const char* name) {
  auto it = locations.find(name);
  if (it != locations.end()) return it->second;
  GLint l = glGetUniformLocation(id, name);
  // A name the linked program does not use gives -1, which is kept as well. The glUniform calls
  // ignore -1, so passes may set uniforms a program lacks. Ask only after Build, or the -1 found
  // too early would stay in the table.
  locations.emplace(name, l);
  return l;
}

bool Program::Build(const std::string& vs, const std::string& fs, std::string& error) {
  GLuint v = CompileShader(GL_VERTEX_SHADER, vs, error);
  if (!v) return false;
  GLuint f = CompileShader(GL_FRAGMENT_SHADER, fs, error);
  if (!f) return false;
  id = glCreateProgram();
  glAttachShader(id, v);
  glAttachShader(id, f);
  glLinkProgram(id);
  // Only marks the shaders for deletion: while attached they live on, and they go together with
  // the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id, GL_LINK_STATUS, &ok);
  if (!ok) {
    error = BuildLog("program: ", id, glGetProgramInfoLog);
    return false;
  }
  return true;
}

// Writes to the program in use, so `p` must be the one bound by glUseProgram. glm stores matrices
// by column as GL expects, hence no transpose.
void SetMat(Program& p, const char* name, const mat4& m) {
  glUniformMatrix4fv(p[name], 1, GL_FALSE, glm::value_ptr(m));
}
void SetVec3(Program& p, const char* name, vec3 v) { glUniform3f(p[name], v.x, v.y, v.z); }

std::array<vec4, 6> FrustumPlanes(const mat4& vp) {
  // glm indexes by column, so after the transpose t[i] is row i of the matrix. A point is inside
  // the left edge when x >= -w in clip space, which is (row 3 + row 0) · p >= 0; the other five
  // follow the same way, with depth running from -w to w.
  mat4 t = glm::transpose(vp);
  std::array<vec4, 6> p = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
  // Scaling each normal to length 1 turns the plane's value into a true distance, which
  // SphereVisible compares with a radius. The floor avoids dividing by zero.
  for (auto& q : p) q /= std::max(1e-8f, glm::length(vec3(q)));
  return p;
}

bool SphereVisible(const std::array<vec4, 6>& planes, vec4 s) {
  for (const vec4& q : planes)
    if (glm::dot(vec3(q), vec3(s)) + q.w < -s.w) return false;
  return true;
}

bool BoxVisible(const std::array<vec4, 6>& planes, vec3 lo, vec3 hi) {
  // placeholder
  for (const vec4& q : planes) {
    // The box's corner farthest along the plane's normal.
    const vec3 far(q.x >= 0 ? hi.x : lo.x, q.y >= 0 ? hi.y : lo.y, q.z >= 0 ? hi.z : lo.z);
    // If even the farthest corner is behind the plane, the whole box is.
    if (glm::dot(vec3(q), far) + q.w < 0) return false;
  }
  return true;
}

// Identity columns in 4 to 7 and a white tint in 8. These are values of the context, not of a
// vertex array, so they serve each array bound afterwards that leaves these attributes disabled.
void SetStaticInstanceAttributes() {
  glVertexAttrib4f(4, 1, 0, 0, 0);
  glVertexAttrib4f(5, 0, 1, 0, 0);
  glVertexAttrib4f(6, 0, 0, 1, 0);
  glVertexAttrib4f(7, 0, 0, 0, 1);
  glVertexAttrib4f(8, 1, 1, 1, 1);
}

// Records the layout in the bound vertex array, reading from the buffer bound to GL_ARRAY_BUFFER
// at that moment, so both must be bound first. Offsets are in bytes: the normal starts after 3
// floats at 12, the uv at 24, the colour at 32, and a vertex takes 48.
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

}  // namespace glrender

using namespace glrender;

void GlRenderer::Impl::FreeMesh(GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ebo);
}

void GlRenderer::Impl::FreeBatch(InstanceBatch& b) {
  glDeleteVertexArrays(1, &b.vao);
  glDeleteBuffers(1, &b.instances);
  // Clears the names too, so the batch can be handed to MakeBatch again and will get new ones.
  b = InstanceBatch{};
}

void GlRenderer::Impl::FreeTerrain(GpuTerrain& t) {
  glDeleteVertexArrays(1, &t.vao);
  glDeleteBuffers(1, &t.vbo);
  glDeleteBuffers(1, &t.ebo);
  glDeleteBuffers(1, &t.coarseEbo);
  glDeleteTextures(1, &t.alpha);
  for (auto& b : t.trees) FreeBatch(b);
  for (auto& b : t.farTrees) FreeBatch(b);
  for (auto& b : t.grass) FreeBatch(b);
}

GLuint GlRenderer::Impl::Upload(const Texture& t, GLuint existing) {
  // Reusing the name keeps ids already held elsewhere pointing at the new picture; 0 asks for a
  // new one.
  GLuint id = existing;
  if (!id) glGenTextures(1, &id);
  auto rgba = t.ToRgba8(false);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.Width(), t.Height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // The minifying filter below reads the smaller levels, so they must be rebuilt with every
  // upload.
  glGenerateMipmap(GL_TEXTURE_2D);
  GLint wrap = t.Wrap == TextureWrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  return id;
}

GLuint GlRenderer::Impl::TextureId(const Texture* t) {
  if (!t) return white;
  GpuTexture& g = textures[t];
  // A new entry has version 0, which a texture might also have, so the missing id is checked as
  // well.
  if (!g.id || g.version != t->Version()) {
    g.id = Upload(*t, g.id);
    g.version = t->Version();
  }
  g.lastUsed = frame;
  return g.id;
}

// Finds or makes the copy of a mesh, keyed by its address, and uploads again only when the mesh
// has changed. The reference stays valid while other meshes are added, as an unordered_map does
// not move its entries. A rebuild leaves no vertex array bound, so callers bind theirs after this
// call.
GpuMesh& GlRenderer::Impl::MeshFor(const Mesh& m, const std::shared_ptr<const Mesh>& owner) {
  GpuMesh& g = meshes[&m];
  g.lastUsed = frame;
  if (owner && !g.owned) {
    g.owner = owner;
    g.owned = true;
  }
  vec3 first = m.Vertices.empty() ? vec3(0) : m.Vertices.front();
  // The vertex count and first vertex back up the version number: another mesh at a reused address
  // may carry the same version.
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
    // Missing attributes get defaults: a normal pointing up, uv 0 and white.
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
    // One or two indices left over at the end form no triangle and are skipped.
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      if (tris[t] < 0 || tris[t + 1] < 0 || tris[t + 2] < 0) continue;
      size_t n = m.Vertices.size();
      if (static_cast<size_t>(tris[t]) >= n || static_cast<size_t>(tris[t + 1]) >= n ||
          static_cast<size_t>(tris[t + 2]) >= n)
        continue;
      indices.insert(indices.end(), {uint32_t(tris[t]), uint32_t(tris[t + 1]), uint32_t(tris[t + 2])});
    }
    // Added even when no triangle survived, so that positions here still match the mesh's sub-mesh
    // numbers and its materials. Sub-meshes of 12 and 4 triangles give (0, 36) and (36, 12).
    g.subMeshes.emplace_back(first, static_cast<int>(indices.size()) - first);
  }
  g.indexCount = static_cast<int>(indices.size());
  // The index buffer binding is stored in the vertex array, so the array has to be bound first.
  glBindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, data.size() * 4, data.data(), GL_DYNAMIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, indices.size() * 4, indices.data(), GL_DYNAMIC_DRAW);
  VertexLayout();
  glBindVertexArray(0);
  g.version = m.Version();
  g.vertexCount = m.Vertices.size();
  g.firstVertex = first;
  return g;
}

// Gives the batch its own vertex array over the mesh's shared buffers plus one of instances, 20
// floats each: four matrix columns and a tint. The batch keeps a bare pointer, so the mesh must
// outlive it. `all` and `spheres` are not filled here, and without `all` the batch draws every
// instance given.
void GlRenderer::Impl::MakeBatch(InstanceBatch& b, const Mesh& m, const std::vector<float>& instances) {
  GpuMesh& g = MeshFor(m);
  if (!b.vao) {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.instances);
  }
  b.mesh = &m;
  b.count = static_cast<int>(instances.size() / 20);
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  VertexLayout();
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
  glBindBuffer(GL_ARRAY_BUFFER, b.instances);
  glBufferData(GL_ARRAY_BUFFER, instances.size() * 4, instances.data(), GL_DYNAMIC_DRAW);
  for (int i = 0; i < 5; ++i) {
    glEnableVertexAttribArray(4 + i);
    // An instance is 80 bytes, and attribute 4 + i starts at i * 16, which puts the tint at byte
    // 64.
    glVertexAttribPointer(4 + i, 4, GL_FLOAT, GL_FALSE, 20 * 4, reinterpret_cast<void*>(static_cast<size_t>(i) * 16));
    // Advances once per instance instead of once per vertex.
    glVertexAttribDivisor(4 + i, 1);
  }
  glBindVertexArray(0);
}

void GlRenderer::Impl::UploadVisible(InstanceBatch& b, const std::array<vec4, 6>& planes, vec3 eye, float maxDistance,
                                     float minDistance) {
  // An empty opacity table means nothing fades, so noneFaded stays empty.
  static const std::vector<float> allOpaque;
  std::vector<float> noneFaded;
  UploadVisibleTrees(b, planes, eye, maxDistance, minDistance, allOpaque, noneFaded);
}

void GlRenderer::Impl::UploadVisibleTrees(InstanceBatch& b, const std::array<vec4, 6>& planes, vec3 eye,
                                          float maxDistance, float minDistance, const std::vector<float>& opacity,
                                          std::vector<float>& faded) {
  // Nothing to pick from, so the count and buffer set by MakeBatch stay as they are.
  if (b.all.empty()) return;
  // Only a batch that knows its trees' places in the opacity table can fade any of them.
  const bool fades = !opacity.empty() && b.index.size() == b.spheres.size();
  visibleScratch.clear();
  const float max2 = maxDistance * maxDistance, min2 = minDistance * minDistance;
  for (size_t i = 0; i < b.spheres.size(); ++i) {
    const vec3 d = vec3(b.spheres[i]) - eye;
    const float d2 = glm::dot(d, d);
    // A near band includes its outer limit and a far band excludes its inner one, so a tree at
    // exactly 50 is drawn once when the bands meet at 50. With a minimum of 0 the lower test is
    // off, or an instance right at the eye would be lost.
    if (d2 > max2 || (minDistance > 0 && d2 <= min2) || !SphereVisible(planes, b.spheres[i])) continue;
    const size_t at = fades ? b.index[i] : 0;
    // A tree whose place lies beyond the table counts as opaque.
    const float o = fades && at < opacity.size() ? opacity[at] : 1.0f;
    // A faded tree is drawn once, blended, by the pass of its own distance band.
    std::vector<float>& into = o < 1.0f ? faded : visibleScratch;
    into.insert(into.end(), b.all.begin() + i * 20, b.all.begin() + i * 20 + 20);
    // The last of the 20 floats is the tint's alpha. `faded` is only added to, never cleared, so
    // one list can gather trees from several calls.
    if (o < 1.0f) into.back() *= o;
  }
  b.count = static_cast<int>(visibleScratch.size() / 20);
  glBindBuffer(GL_ARRAY_BUFFER, b.instances);
  // New storage under the same buffer name, so the batch's vertex array needs no new setup.
  glBufferData(GL_ARRAY_BUFFER, visibleScratch.size() * 4, visibleScratch.data(), GL_STREAM_DRAW);
}

// The uniforms go to the program in use, so `p` must be bound before this call.
void GlRenderer::Impl::LightUniforms(Program& p, const DrawList& f, const SkyLight& light) {
  SetVec3(p, "uSunDir", f.SunDirection);
  SetVec3(p, "uSunLight", f.SunLight);
  SetVec3(p, "uSkyAmb", light.skyAmbient);
  SetVec3(p, "uGroundAmb", light.groundAmbient);
  SetVec3(p, "uFogColor", light.fog);
  glUniform2f(p["uFog"], f.FogStart, f.FogEnd);
  SetVec3(p, "uCamPos", f.CameraPosition);
  glUniform1i(p["uShadows"], shadowsOn ? 1 : 0);
  SetMat(p, "uShadowMatrix", shadowMatrix);
  glActiveTexture(GL_TEXTURE7);
  glBindTexture(GL_TEXTURE_2D, shadowMap);
  glUniform1i(p["uShadowMap"], 7);
  // The shadow map stays on unit 7, and unit 0 is made active again because the mesh passes bind
  // their textures without choosing a unit.
  glActiveTexture(GL_TEXTURE0);
}

}  // namespace kestrin

// Meshes: the lit program the trees, the grass and every scene mesh draw with, and the pass of
// the opaque meshes.
#include <algorithm>

#include "platform/Mesh.h"
#include "platform/Time.h"
#include "platform/backends/gl/GlRendererImpl.h"

namespace kestrin {

using namespace glrender;

namespace {

// Attributes 4 to 7 are the columns of the instance matrix, and uModel is applied on its left.
// Batches leave uModel at identity and place each copy by its instance matrix; single items do the
// reverse. The sway grows with aPos.y, the height in the mesh's own space, so vertices at or below
// 0 stay put while the tips move.
const char* const kMeshVs = R"(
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

// Has no version line because kShading, put in front of it, starts with one and supplies toLinear,
// shade and finish. uColor must arrive already linear, while vertex colours are converted here. A
// back face turns its normal round so both sides of an unculled mesh are lit; which side counts as
// front follows the winding set in BeginScene.
const char* const kMeshFs = R"(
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

}  // namespace

bool GlRenderer::Impl::InitMeshes(std::string& error) {
  if (!mesh.Build(kMeshVs, std::string(kShading) + kMeshFs, error)) return false;
  // One opaque white texel, which TextureId hands out for a null texture.
  uint8_t px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white);
  glBindTexture(GL_TEXTURE_2D, white);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  // The default minifying filter reads mipmaps, and without them this texture would be incomplete
  // and not sample as white.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  return true;
}

// Leaves the mesh program bound with no wave and an identity model matrix. DrawBatch never sets
// uModel, so it relies on the identity set here.
void GlRenderer::Impl::BeginMeshes(const DrawList& f, const SkyLight& light, const mat4& vp) {
  glUseProgram(mesh.id);
  SetMat(mesh, "uViewProj", vp);
  glUniform1f(mesh["uTime"], static_cast<float>(Time::Now()));
  glUniform1f(mesh["uWave"], 0);
  glUniform1i(mesh["uTex"], 0);
  LightUniforms(mesh, f, light);
  SetMat(mesh, "uModel", mat4(1));
}

void GlRenderer::Impl::DrawMeshItem(const DrawItem& item, GlFrameStats& stats) {
  GpuMesh& g = MeshFor(*item.MeshData, item.MeshOwner);
  // A negative SubMesh draws everything: MeshFor packs the sub-meshes back to back, so 0 to
  // indexCount covers them all.
  int first = 0, count = g.indexCount;
  if (item.SubMesh >= 0) {
    if (item.SubMesh >= static_cast<int>(g.subMeshes.size())) return;
    first = g.subMeshes[item.SubMesh].first;
    count = g.subMeshes[item.SubMesh].second;
  }
  if (count <= 0) return;
  const Material& m = *item.Mat;
  Color c = m.GetColor().Linear();
  // An opaque material's own alpha is ignored, so a colour with alpha 0.5 still goes in as 1 here.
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
  // The offset is in bytes and indices are 4 bytes wide, so a sub-mesh starting at index 36 is
  // read from byte 144.
  glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(static_cast<size_t>(first) * 4));
  ++stats.drawCalls;
  stats.triangles += count / 3;
  ++stats.meshes;
}

void GlRenderer::Impl::DrawBatch(const InstanceBatch& b, GlFrameStats& stats) {
  // Stamps the mesh's copy as used this frame and refreshes it if the mesh changed. It may unbind
  // the vertex array while doing so, so the batch's own is bound after it.
  GpuMesh& g = MeshFor(*b.mesh);
  glBindVertexArray(b.vao);
  glUniform1f(mesh["uWave"], b.wave);
  for (size_t s = 0; s < g.subMeshes.size(); ++s) {
    auto [first, count] = g.subMeshes[s];
    if (count <= 0) continue;
    std::shared_ptr<Material> m;
    // With fewer materials than sub-meshes the last one repeats: with 2 materials, sub-mesh 3
    // takes min(3, 1) = 1.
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
    // Waving batches are drawn from both sides whatever their material says.
    if ((m && m->DoubleSided) || b.wave > 0)
      glDisable(GL_CULL_FACE);
    else
      glEnable(GL_CULL_FACE);
    glDrawElementsInstanced(GL_TRIANGLES, count, GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<size_t>(first) * 4), b.count);
    ++stats.drawCalls;
    // Widened before multiplying, so a large mesh times many instances does not overflow an int.
    stats.triangles += static_cast<long long>(count / 3) * b.count;
  }
  // The program is shared, so a wave left set would make the next meshes sway too.
  glUniform1f(mesh["uWave"], 0);
}

void GlRenderer::Impl::OpaquePass(const DrawList& f, GlFrameStats& stats) {
  SetMat(mesh, "uModel", mat4(1));
  // A mesh's own vertex array enables only attributes 0 to 3. The instance matrix and tint then
  // come from these constant values, identity and white, which leaves item.Model alone to place
  // the mesh.
  SetStaticInstanceAttributes();
  for (const DrawItem& item : f.Opaque) DrawMeshItem(item, stats);
}

}  // namespace kestrin

// Shadows: the sun's depth map over the ground ahead of the camera, drawn from the trees and
// the lit opaque meshes before the scene, so every lit pass can look its fragments up in it.
#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Log.h"
#include "platform/Mesh.h"
#include "platform/backends/gl/GlRendererImpl.h"
#include "platform/render/RenderSettings.h"

namespace kestrin {

using namespace glrender;

namespace {

// The instance matrix comes in as four columns at locations 4 to 7 and is applied before uModel.
// Tree instances already hold world matrices and leave uModel at identity, while opaque meshes are
// placed by uModel.
const char* const kDepthVs = R"(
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

const char* const kDepthFs = R"(
#version 330 core
void main() {}
)";

}  // namespace

// Fails only when the depth shader does not build. An incomplete framebuffer is not an error:
// shadowSize drops to 0, ShadowPass then returns early, and the frame is drawn without shadows.
bool GlRenderer::Impl::InitShadows(std::string& error) {
  if (!depth.Build(kDepthVs, kDepthFs, error)) return false;
  glGenFramebuffers(1, &shadowFbo);
  glGenTextures(1, &shadowMap);
  glBindTexture(GL_TEXTURE_2D, shadowMap);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, shadowSize, shadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
               nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // A shadow lookup now returns the outcome of the test instead of the depth: 1 where the fragment
  // is no farther from the sun than what the map stored.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowMap, 0);
  // There is no colour attachment, so both colour buffers must be off or the framebuffer counts as
  // incomplete.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Warning("Renderer: no shadow map on this GL.");
    shadowSize = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  return true;
}

void GlRenderer::Impl::ShadowPass(const DrawList& f, GlFrameStats& stats) {
  shadowsOn = false;
  // SunDirection points from the sun towards the ground. For a unit vector, -0.05 is a sun about 3
  // degrees above the horizon, below which shadows would stretch too far for the map.
  if (!f.SunShadows || shadowSize <= 0 || f.SunDirection.y > -0.05f) return;
  // The quality picks the map's size; the texture follows a change.
  if (const int want = std::max(64, RenderSettings::QualityPresetInUse().ShadowMapSize); want != shadowSize) {
    // The storage is replaced under the same texture name, so the attachment to shadowFbo and the
    // sampling settings stay as they were.
    glBindTexture(GL_TEXTURE_2D, shadowMap);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, want, want, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    shadowSize = want;
  }
  // A square of ground ahead of the camera, where shadows are seen.
  vec3 fwd = Normalize(vec3(f.CameraForward.x, 0, f.CameraForward.z));
  vec3 centre = f.CameraPosition + fwd * 55.0f;
  const float half = 90, depthRange = 400;
  // The eye stands 200 units up the sunlight from the centre, which puts the ground in the middle
  // of the 0 to 400 depth range. A nearly vertical sun takes z as its up vector, since lookAt
  // breaks down when up runs along the view.
  mat4 view = glm::lookAt(centre - f.SunDirection * (depthRange * 0.5f), centre,
                          std::abs(f.SunDirection.y) > 0.99f ? vec3(0, 0, 1) : vec3(0, 1, 0));
  mat4 proj = glm::ortho(-half, half, -half, half, 0.0f, depthRange);
  // Snap to texels so the shadow edges do not crawl while the camera moves.
  mat4 vp = proj * view;
  // The world origin must land on a whole texel. With a 2048 map, texel is 1024: an origin at x
  // 0.30005 lies at 307.2512 texels, rounds to 307, and the whole projection moves by -0.2512 /
  // 1024.
  vec4 o = vp * vec4(0, 0, 0, 1);
  float texel = shadowSize * 0.5f;
  vec2 shift = (glm::round(vec2(o) * texel) - vec2(o) * texel) / texel;
  vp = glm::translate(mat4(1), vec3(shift, 0)) * vp;
  shadowMatrix = vp;

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
  glViewport(0, 0, shadowSize, shadowSize);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths away from the sun, more on steep slopes, so that lit surfaces do not
  // shadow themselves.
  glPolygonOffset(1.5f, 3.0f);
  glUseProgram(depth.id);
  SetMat(depth, "uViewProj", vp);
  SetMat(depth, "uModel", mat4(1));
  auto planes = FrustumPlanes(vp);
  for (auto& [terrainPtr, g] : terrains) {
    if (g.lastUsed != frame) continue;
    // Below the full picture the trees cast the shadows of their plain shapes.
    const bool plain = RenderSettings::QualityPresetInUse().TreeDetailDistance < 1e29f &&
                       g.farTrees.size() == g.trees.size();
    for (auto& b : plain ? g.farTrees : g.trees) {
      // Culled against the sun's box and not the camera's view, because a tree out of sight can
      // still throw its shadow into the picture.
      UploadVisible(b, planes);
      if (b.count == 0) continue;
      GpuMesh& gm = MeshFor(*b.mesh);
      glBindVertexArray(b.vao);
      glDrawElementsInstanced(GL_TRIANGLES, gm.indexCount, GL_UNSIGNED_INT, nullptr, b.count);
      ++stats.drawCalls;
      stats.triangles += static_cast<long long>(gm.indexCount / 3) * b.count;
    }
  }
  SetStaticInstanceAttributes();
  for (const DrawItem& item : f.Opaque) {
    if (item.Mat->Shade == Shading::Unlit) continue;
    GpuMesh& gm = MeshFor(*item.MeshData, item.MeshOwner);
    SetMat(depth, "uModel", item.Model);
    glBindVertexArray(gm.vao);
    int first = 0, count = gm.indexCount;
    // A SubMesh outside the list, such as -1, draws the whole mesh.
    if (item.SubMesh >= 0 && item.SubMesh < static_cast<int>(gm.subMeshes.size())) {
      first = gm.subMeshes[item.SubMesh].first;
      count = gm.subMeshes[item.SubMesh].second;
    }
    if (count > 0) {
      glDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_INT, reinterpret_cast<void*>(static_cast<size_t>(first) * 4));
      ++stats.drawCalls;
      stats.triangles += count / 3;
    }
  }
  // The shadow framebuffer, its viewport and the disabled culling stay set, so the next pass has
  // to choose its own.
  glDisable(GL_POLYGON_OFFSET_FILL);
  shadowsOn = true;
}

}  // namespace kestrin

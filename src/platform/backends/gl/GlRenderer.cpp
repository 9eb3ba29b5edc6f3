// The OpenGL renderer's frame: the passes in the order they draw, and the scene target the
// frame goes into. Each pass lives in its own file; see GlRendererImpl.h.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/Mesh.h"
#include "platform/Terrain.h"
#include "platform/World.h"
#include "platform/backends/gl/GlRendererImpl.h"
#include "platform/render/RenderSettings.h"

namespace kestrin {

using namespace glrender;

namespace {
// Frees and drops the copies `stale` picks.
template <typename Copies, typename Stale, typename Free>
void Forget(Copies& copies, Stale stale, Free free) {
  // erase returns the next entry, so the iterator only steps forward by itself when the entry is
  // kept.
  for (auto it = copies.begin(); it != copies.end();) {
    if (stale(it->second)) {
      free(it->second);
      it = copies.erase(it);
    } else {
      ++it;
    }
  }
}
}  // namespace

// Needs the GL context still current. GL ignores the name 0 in these deletes, so a renderer whose
// Init stopped halfway can be destroyed as well.
GlRenderer::Impl::~Impl() {
  for (auto& [k, m] : meshes) FreeMesh(m);
  for (auto& [k, t] : textures) glDeleteTextures(1, &t.id);
  for (auto& [k, t] : terrains) FreeTerrain(t);
  GLuint tex[] = {colour, shadowMap, white, macro, outColour};
  glDeleteTextures(5, tex);
  glDeleteRenderbuffers(1, &depthBuffer);
  glDeleteFramebuffers(1, &fbo);
  glDeleteFramebuffers(1, &outFbo);
  glDeleteFramebuffers(1, &shadowFbo);
  glDeleteVertexArrays(1, &skyVao);
  for (GLuint p : {mesh.id, terrain.id, sky.id, depth.id}) glDeleteProgram(p);
}

bool GlRenderer::Impl::Init(std::string& error) {
  // Stops at the first part that fails, leaving that part's message in `error`.
  if (!InitMeshes(error) || !InitTerrain(error) || !InitSky(error) || !InitShadows(error)) return false;
  BuildGrassTuft();
  return true;
}

void GlRenderer::Impl::Render(World& world, int w, int h, DrawList& f, GlFrameStats& stats) {
  // Counted up before anything is stamped, so each lastUsed written below equals this frame's
  // number and Evict's subtraction cannot wrap round.
  ++frame;
  stats = GlFrameStats{};
  // A window with no area still gets a target of one pixel.
  w = std::max(1, w);
  h = std::max(1, h);
  // Comes before this frame asks for any mesh, so a new mesh at a freed address cannot find the
  // old one's copy.
  DropGoneMeshes();
  GatherDrawList(world, w, h, f);
  SkyLight light = SkyLightFor(f);

  for (const Terrain* t : f.Terrains) {
    // The first sight of a terrain makes an empty entry, which the updates below fill. They run
    // before the shadow pass so that every pass of the frame finds the same copies.
    GpuTerrain& g = terrains[t];
    g.lastUsed = frame;
    UpdateGround(*t, g);
    UpdateTrees(*t, g);
    UpdateGrass(*t, g, f.CameraPosition);
  }
  if (f.HasCamera) ShadowPass(f, stats);

  // Fewer pixels at a lower quality, stretched to the window afterwards; the UI is drawn over
  // the stretched picture at the window's own size.
  const float scale = std::clamp(RenderSettings::QualityPresetInUse().RenderScale, 0.1f, 1.0f);
  // At 1920 x 1080 and a scale of 0.5 the scene is drawn at 960 x 540. The flag also tells
  // OutputFbo, BindSceneTarget, Present and ReadPixels which of the two targets holds the finished
  // picture.
  scaled = scale < 1.0f;
  const int sw = scaled ? std::max(1, static_cast<int>(std::lround(w * scale))) : w;
  const int sh = scaled ? std::max(1, static_cast<int>(std::lround(h * scale))) : h;
  // Must precede ClearScene: resizing leaves the output framebuffer bound, and ClearScene then
  // binds the scene's.
  if (scaled) EnsureOutput(w, h);
  stats.width = sw;
  stats.height = sh;
  ClearScene(sw, sh, f.Background);
  // Without a camera only the background is shown, but it still has to reach the output target.
  if (!f.HasCamera) {
    Stretch();
    return;
  }
  mat4 vp = f.Projection * f.View;
  BeginScene();
  TerrainPass(f, light, vp, stats);
  // Binds the program and frame uniforms that the tree, grass and opaque passes below depend on.
  BeginMeshes(f, light, vp);
  TreePass(f, vp, stats);
  GrassPass(f, stats);
  OpaquePass(f, stats);
  SkyPass(f, light, vp, stats);  // behind everything drawn so far
  // Blending mixes with what is already in the target, so the see-through draws have to follow the
  // opaque ones and the sky.
  FadedTreePass(f, stats);
  BlendedPass(f, stats);
  EndScene();
  Stretch();

  Evict();
}

void GlRenderer::Impl::Stretch() {
  if (!scaled) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, outFbo);
  // Copies colour only; the output target has no depth buffer. Linear filtering smooths the
  // enlarged pixels.
  glBlitFramebuffer(0, 0, width, height, 0, 0, outWidth, outHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  // The blit split the read and draw bindings; this joins them again on the output target.
  glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
}

void GlRenderer::Impl::EnsureOutput(int w, int h) {
  // Storage is made again only when the size changes. The names are made once and kept, so a
  // resize just gives the same texture new storage.
  if (outFbo && w == outWidth && h == outHeight) return;
  if (!outFbo) {
    glGenFramebuffers(1, &outFbo);
    glGenTextures(1, &outColour);
  }
  outWidth = w;
  outHeight = h;
  glBindTexture(GL_TEXTURE_2D, outColour);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, outFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, outColour, 0);
}

void GlRenderer::Impl::DropGoneMeshes() {
  // An owner that was never set also counts as expired, so `owned` is what keeps meshes drawn
  // without an owner from being dropped every frame.
  Forget(
      meshes, [](const GpuMesh& m) { return m.owned && m.owner.expired(); }, FreeMesh);
}

void GlRenderer::Impl::EnsureTarget(int w, int h) {
  // Same scheme as EnsureOutput, but with a depth and stencil buffer that must match the colour
  // texture's size.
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

void GlRenderer::Impl::ClearScene(int w, int h, Color background) {
  EnsureTarget(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, w, h);
  // glClear obeys the depth mask: if a pass left depth writes off, the old depths would survive
  // the clear.
  glDepthMask(GL_TRUE);
  glClearColor(background.r, background.g, background.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::Impl::BeginScene() {
  glEnable(GL_DEPTH_TEST);
  // Lets through a fragment at exactly the cleared depth of 1, which a strict less-than test would
  // reject.
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);  // the game's meshes wind clockwise seen from the front
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
}

void GlRenderer::Impl::EndScene() {
  // With no vertex array bound, later index buffer bindings cannot alter one of the meshes'
  // arrays.
  glBindVertexArray(0);
  glFrontFace(GL_CCW);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

void GlRenderer::Impl::Evict() {
  // A copy last used in frame 100 is 140 frames old at frame 240 and stays; at frame 360 it is 260
  // old and goes.
  if (frame % 120 != 0) return;
  auto unused = [this](const auto& copy) { return frame - copy.lastUsed > 240; };
  Forget(meshes, unused, FreeMesh);
  Forget(terrains, unused, FreeTerrain);
}

GlRenderer::GlRenderer() : impl(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

bool GlRenderer::Init(std::string& error) { return impl->Init(error); }

void GlRenderer::Render(World& world, int width, int height) { impl->Render(world, width, height, frame, stats); }

void GlRenderer::BindSceneTarget() {
  glBindFramebuffer(GL_FRAMEBUFFER, impl->OutputFbo());
  glViewport(0, 0, impl->scaled ? impl->outWidth : impl->width, impl->scaled ? impl->outHeight : impl->height);
}

void GlRenderer::Present(int windowWidth, int windowHeight) {
  const int w = impl->scaled ? impl->outWidth : impl->width, h = impl->scaled ? impl->outHeight : impl->height;
  // Reads from whichever target holds the finished picture and draws to the window's own
  // framebuffer, 0. If the window's size differs from the picture's, the blit stretches it.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, impl->OutputFbo());
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, w, h, 0, 0, windowWidth, windowHeight, GL_COLOR_BUFFER_BIT, GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<uint8_t> GlRenderer::ReadPixels(int& width, int& height) {
  width = impl->scaled ? impl->outWidth : impl->width;
  height = impl->scaled ? impl->outHeight : impl->height;
  std::vector<uint8_t> px(static_cast<size_t>(width) * height * 4);
  // Before the first Render there is no target, so the result is empty; callers have to check for
  // that before using the pixels.
  if (!impl->fbo || px.empty()) return {};
  glBindFramebuffer(GL_READ_FRAMEBUFFER, impl->OutputFbo());
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  // GL's rows start at the bottom; a picture file starts at the top.
  std::vector<uint8_t> flipped(px.size());
  size_t row = static_cast<size_t>(width) * 4;
  // With a height of 3, output row 0 comes from row 2, row 1 from itself and row 2 from row 0.
  for (int y = 0; y < height; ++y) std::memcpy(&flipped[y * row], &px[(height - 1 - y) * row], row);
  // Blended draws can leave alpha below 1 in the target, which would make the saved picture
  // see-through.
  for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
  return flipped;
}

}  // namespace kestrin

// The sky: a gradient from the ground colour through the horizon to the top, the sun's disc
// and the night's stars, drawn on one triangle behind everything; and the light and fog it
// lends the rest of the frame.
#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/backends/gl/GlRendererImpl.h"

namespace kestrin {

using namespace glrender;

namespace {

// The three vertices come from gl_VertexID alone: (-1,-1), (3,-1) and (-1,3), one triangle that
// covers the screen. Its depth of 1 is the far plane.
const char* const kSkyVs = R"(
#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2((gl_VertexID << 1) & 2, gl_VertexID & 2) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Each pixel's view ray is found by unprojecting its near and far points. Below the horizon the
// ground colour is reached in full at d.y = -0.25. The star hash is taken per cell of directions,
// so stars stay fixed in the sky, and at uStars 1 about 1.2 percent of the cells light up.
const char* const kSkyFs = R"(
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

}  // namespace

bool GlRenderer::Impl::InitSky(std::string& error) {
  if (!sky.Build(kSkyVs, kSkyFs, error)) return false;
  // The array object stays empty, but a core profile draws nothing without one bound.
  glGenVertexArrays(1, &skyVao);
  return true;
}

GlRenderer::Impl::SkyLight GlRenderer::Impl::SkyLightFor(const DrawList& f) {
  SkyLight light;
  // A gradient is used as it is, and a plain sky colour fills all three bands. With neither,
  // gradient stays false, SkyPass draws nothing, and fog and ambient come from the background.
  if (f.Sky && f.Sky->Sky) {
    light.colours = *f.Sky->Sky;
    light.gradient = true;
  } else if (f.Sky) {
    light.colours.Top = light.colours.Horizon = light.colours.Ground = f.Sky->GetColor();
    light.gradient = true;
  }
  const SkyGradient& grad = light.colours;
  Color background = f.Background;
  light.fog = light.gradient ? grad.Horizon.Rgb() : background.Rgb();
  light.skyAmbient = (light.gradient ? glm::mix(grad.Top.Linear().Rgb(), grad.Horizon.Linear().Rgb(), 0.5f)
                                     : background.Linear().Rgb()) *
                     0.55f * f.Ambient;
  light.groundAmbient = (light.gradient ? grad.Ground.Linear().Rgb() : vec3(0.2f)) * 0.35f * f.Ambient;
  return light;
}

void GlRenderer::Impl::SkyPass(const DrawList& f, const SkyLight& light, const mat4& vp, GlFrameStats& stats) {
  // Culling goes off before the early return, so the state left behind is the same with or without
  // a sky.
  glDisable(GL_CULL_FACE);
  if (!light.gradient) return;
  glUseProgram(sky.id);
  SetMat(sky, "uInvViewProj", glm::inverse(vp));
  SetVec3(sky, "uTop", light.colours.Top.Rgb());
  SetVec3(sky, "uHorizon", light.colours.Horizon.Rgb());
  SetVec3(sky, "uGround", light.colours.Ground.Rgb());
  SetVec3(sky, "uSunDir", f.SunDirection);
  // Sunlight brighter than 1 is divided by its largest channel, which keeps the hue: (4, 3, 2)
  // becomes (1, 0.75, 0.5). Dimmer light passes unchanged.
  vec3 sunColour =
      glm::min(f.SunLight / std::max(1.0f, std::max(f.SunLight.x, std::max(f.SunLight.y, f.SunLight.z))), vec3(1));
  SetVec3(sky, "uSunColor", sunColour);
  glUniform1f(sky["uSunDisc"], light.colours.SunDisc);
  glUniform1f(sky["uStars"], light.colours.Stars);
  // The sky must leave the depth buffer alone. Writing has to come back on afterwards, as it also
  // governs depth clears.
  glDepthMask(GL_FALSE);
  glBindVertexArray(skyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  stats.triangles += 1;
  glDepthMask(GL_TRUE);
  ++stats.drawCalls;
}

}  // namespace kestrin

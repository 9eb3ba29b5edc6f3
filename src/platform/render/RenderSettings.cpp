/*
 * Holds the scene-wide render state in one static object that every getter and setter goes
 * through. The first access also hooks the state to the world's reset. The preset is stored beside
 * the quality and recomputed whenever the quality or its override changes, so reading it each
 * frame costs nothing.
 */
#include "platform/render/RenderSettings.h"

#include "platform/World.h"

namespace kestrin {

namespace {
struct State {
  std::shared_ptr<Material> sky;
  float ambient = 1;
  float fogStart = 250, fogEnd = 1400;
  GraphicsQuality quality = GraphicsQuality::High;
  std::optional<GraphicsQuality> override;
  QualitySettings preset = QualityPreset(GraphicsQuality::High);
};
State& Current() {
  static State state;
  // A static initialised by a lambda, so the hook is added exactly once however often the state is
  // read.
  static const bool hooked = [] {
    World::AddResetHook([] { RenderSettings::Reset(); });
    return true;
  }();
  (void)hooked;
  return state;
}
}  // namespace

void RenderSettings::SetSkybox(std::shared_ptr<Material> sky) { Current().sky = std::move(sky); }
std::shared_ptr<Material> RenderSettings::Skybox() { return Current().sky; }
float RenderSettings::AmbientIntensity() { return Current().ambient; }
void RenderSettings::SetAmbientIntensity(float value) { Current().ambient = value < 0 ? 0 : value; }
float RenderSettings::FogStart() { return Current().fogStart; }
float RenderSettings::FogEnd() { return Current().fogEnd; }
void RenderSettings::SetFog(float start, float end) {
  Current().fogStart = start;
  // Keeps the fog range at least one unit long when the ends are equal or swapped: SetFog(300,
  // 200) gives 300..301.
  Current().fogEnd = end > start ? end : start + 1;
}
QualitySettings QualityPreset(GraphicsQuality quality) {
  QualitySettings q;  // High: the full picture
  switch (quality) {
    case GraphicsQuality::Low:
      q.ShadowMapSize = 512;
      q.GrassDensity = 0.35f;
      q.GrassDistance = 35;
      q.TreeDetailDistance = 70;
      q.RenderScale = 0.4f;
      q.TerrainStep = 2;
      break;
    case GraphicsQuality::Medium:
      q.ShadowMapSize = 1024;
      q.GrassDensity = 0.65f;
      q.GrassDistance = 50;
      q.TreeDetailDistance = 160;
      q.RenderScale = 0.75f;
      break;
    case GraphicsQuality::High:
      break;
  }
  return q;
}

const char* QualityName(GraphicsQuality quality) {
  switch (quality) {
    case GraphicsQuality::Low:
      return "Low";
    case GraphicsQuality::Medium:
      return "Medium";
    default:
      return "High";
  }
}

void RenderSettings::SetQuality(GraphicsQuality quality) {
  Current().quality = quality;
  // Built from Quality(), not from the argument: while an override is set, the new quality is only
  // remembered and takes effect once the override is dropped.
  Current().preset = QualityPreset(Quality());
}
void RenderSettings::OverrideQuality(std::optional<GraphicsQuality> quality) {
  Current().override = quality;
  Current().preset = QualityPreset(Quality());
}
GraphicsQuality RenderSettings::Quality() { return Current().override.value_or(Current().quality); }
// The reference stays valid, but the values behind it change with the next quality call or reset.
const QualitySettings& RenderSettings::QualityPresetInUse() { return Current().preset; }

void RenderSettings::Reset() { Current() = State{}; }

}  // namespace kestrin

#include "platform/render/RenderSettings.h"

#include "platform/World.h"

namespace kestrin {

namespace {
struct State {
  std::shared_ptr<Material> sky;
  float ambient = 1;
  float fogStart = 250, fogEnd = 1400;
};
State& Current() {
  static State state;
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
  Current().fogEnd = end > start ? end : start + 1;
}
void RenderSettings::Reset() { Current() = State{}; }

}  // namespace kestrin

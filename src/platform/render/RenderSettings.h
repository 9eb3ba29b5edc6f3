#pragma once
// Scene-wide render state: the sky material (RefreshSkybox sets it per biome or for the night),
// the ambient light and the distance fog. Reset with the world.
#include <memory>

#include "platform/render/Material.h"

namespace kestrin {

class RenderSettings {
 public:
  // nullptr: the camera's background colour. A material without a SkyGradient draws its colour.
  static void SetSkybox(std::shared_ptr<Material> sky);
  static std::shared_ptr<Material> Skybox();

  // Light that fills shadows, scaled by the sky's colours.
  static float AmbientIntensity();
  static void SetAmbientIntensity(float value);

  // Fog starts at FogStart units and is complete at FogEnd; the colour is the sky's horizon.
  static float FogStart();
  static float FogEnd();
  static void SetFog(float start, float end);

  // Back to the defaults (no sky, ambient 1, fog 250..1400).
  static void Reset();
};

}  // namespace kestrin

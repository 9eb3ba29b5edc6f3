#pragma once
// Scene-wide render state: the sky material (RefreshSkybox sets it per biome or for the night),
// the ambient light and the distance fog. Reset with the world.
#include <memory>
#include <optional>

#include "platform/render/Material.h"

namespace kestrin {

// How much detail the renderer spends on a frame. High is the full picture; Low draws the same
// hole (every tree, the water, the basket) with less around it: a smaller shadow map, sparser
// and nearer grass, plain far trees, a coarser ground mesh and fewer pixels, scaled up to
// the window.
enum class GraphicsQuality { Low = 0, Medium = 1, High = 2 };

struct QualitySettings {
  int ShadowMapSize = 2048;            // texels a side
  float GrassDensity = 1;              // share of the grass tufts drawn
  float GrassDistance = 70;            // tufts within this distance of the camera
  float TreeDetailDistance = 1e30f;    // trees beyond it drawn with a plain shape of their colours
  float RenderScale = 1;               // the scene's pixels per window pixel, each way
  int TerrainStep = 1;                 // the ground's mesh over every n-th height sample
};

// The preset of a quality; "Low", "Medium" and "High" are its names.
QualitySettings QualityPreset(GraphicsQuality quality);
const char* QualityName(GraphicsQuality quality);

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

  // The graphics quality (High until set) and its preset, read by the renderer every frame.
  static void SetQuality(GraphicsQuality quality);
  // A quality for this run that wins over SetQuality (a command-line choice); none to drop it.
  static void OverrideQuality(std::optional<GraphicsQuality> quality);
  // The quality in use: the override, else the one set.
  static GraphicsQuality Quality();
  static const QualitySettings& QualityPresetInUse();

  // Back to the defaults (no sky, ambient 1, fog 250..1400, High quality, no override).
  static void Reset();
};

}  // namespace kestrin

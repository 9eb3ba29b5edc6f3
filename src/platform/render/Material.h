#pragma once
// What a surface looks like: a colour (gamma space, see Color.h), an optional texture, and
// whether it is opaque or blended with an alpha. Shared between renderers through shared_ptr,
// so changing a material changes every object that uses it.
#include <memory>
#include <optional>
#include <string>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace kestrin {

enum class Shading {
  Lit,    // sun and sky light
  Unlit,  // the colour as it is (markers, beams)
};

// The sky drawn behind everything: a vertical gradient, with stars at night.
struct SkyGradient {
  Color Top = Color::Bytes(70, 120, 200);
  Color Horizon = Color::Bytes(190, 215, 235);
  Color Ground = Color::Bytes(95, 100, 95);
  float Stars = 0;    // 0 none .. 1 a clear night
  float SunDisc = 1;  // how strongly the sun shows as a disc in the sky
};

class Material {
 public:
  explicit Material(std::string name = "Material", Color color = Color::White());

  std::string Name;
  Shading Shade = Shading::Lit;
  std::shared_ptr<Texture> MainTexture;
  vec2 TextureScale{1, 1};
  // Set only on sky materials (see RenderSettings::SetSkybox).
  std::optional<SkyGradient> Sky;
  // Both sides are drawn (leaves, the flight ribbon has its own two layers).
  bool DoubleSided = false;

  Color GetColor() const { return color; }
  // Alpha is kept as given; an opaque material ignores it until it turns transparent.
  void SetColor(Color c) { color = c; }

  bool IsTransparent() const { return transparent; }
  // Turns the material into its blended variant with this alpha (clamped to 0..1).
  void SetTransparent(float alpha);
  void SetOpaque();

  // A copy that can be changed without touching this one (per-object tints).
  std::shared_ptr<Material> Clone() const { return std::make_shared<Material>(*this); }

  static std::shared_ptr<Material> MakeSky(std::string name, SkyGradient gradient);

 private:
  Color color;
  bool transparent = false;
};

}  // namespace kestrin

/*
 * Builds materials and switches them between opaque and blended; the alpha stays in the colour
 * when a material turns opaque, so the flag alone decides blending.
 */
#include "platform/render/Material.h"

#include <algorithm>

namespace kestrin {

Material::Material(std::string name, Color c) : Name(std::move(name)), color(c) {}

void Material::SetTransparent(float alpha) {
  transparent = true;
  color.a = std::clamp(alpha, 0.0f, 1.0f);
}

void Material::SetOpaque() { transparent = false; }

std::shared_ptr<Material> Material::MakeSky(std::string name, SkyGradient gradient) {
  auto m = std::make_shared<Material>(std::move(name), gradient.Horizon);
  m->Shade = Shading::Unlit;
  m->Sky = gradient;
  return m;
}

}  // namespace kestrin

/*
 * Switches a renderer to a see-through variant and back. BeTransparent looks up the renderer when
 * a fade begins and sets the opacity; Update then raises it each frame until it reaches 1 and the
 * materials are restored.
 */
#include "cameras/AutoTransparent.h"

#include "platform/SceneObject.h"
#include "platform/Time.h"
#include "platform/render/MeshRenderer.h"

namespace kestrin {

MeshRenderer* AutoTransparent::FindRenderer() const {
  for (Transform* t = &GetTransform(); t; t = t->Parent())
    if (auto* r = t->Object().GetComponent<MeshRenderer>()) return r;
  return nullptr;
}

void AutoTransparent::BeTransparent() {
  m_Transparency = m_TargetTransparancy;
  // A call during a fade only resets the opacity, so repeated calls hold the object near 0.3.
  if (fading) return;
  m_Renderer = FindRenderer();
  if (!m_Renderer) return;
  auto material = m_Renderer->GetMaterial();
  m_OldColor = material ? material->GetColor() : Color::Black();
  m_Renderer->UseTransparentVariant(m_Transparency);
  fading = true;
}

void AutoTransparent::Update() {
  if (!fading) return;
  if (m_Transparency < 1.0f) {
    m_Renderer->UseTransparentVariant(m_Transparency);
  } else {
    m_Renderer->RestoreMaterials();
    fading = false;
    m_Renderer = nullptr;
    return;
  }
  // Covers the 0.7 from 0.3 up to 1 in about m_FallOff seconds, here 0.1.
  m_Transparency += Time::DeltaTime() * (1.0f - m_TargetTransparancy) / m_FallOff;
}

}  // namespace kestrin

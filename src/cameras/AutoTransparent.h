#pragma once
// A piece of scenery that may fade out of a camera's way. BeTransparent drops it to 30 %
// opacity on a blended copy of its materials; each frame it then fades back in at 7 per second
// and, once fully opaque, puts the original materials back and rests until the next call.
// (It rests instead of removing itself, so a tree in the way a second time fades again.)
#include "platform/Component.h"
#include "platform/render/Color.h"

namespace kestrin {

class MeshRenderer;

class AutoTransparent : public Component {
 public:
  static constexpr float m_TargetTransparancy = 0.3f;
  static constexpr float m_FallOff = 0.1f;

  void BeTransparent();
  void Update() override;

  float Transparency() const { return m_Transparency; }
  // Whether the object is drawn with its blended copy now.
  bool Fading() const { return fading; }
  // The colour of the material the fade replaced (the renderer keeps the material itself).
  Color OldColor() const { return m_OldColor; }

 private:
  MeshRenderer* FindRenderer() const;

  MeshRenderer* m_Renderer = nullptr;
  Color m_OldColor = Color::Black();
  float m_Transparency = 0.3f;
  bool fading = false;
};

}  // namespace kestrin

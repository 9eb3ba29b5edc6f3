/*
 * Rescales the model in each late update from its distance to the main camera. FindFlyer supplies
 * the flight state and ScaleFor turns distance and view angle into the factor.
 */
#include "cameras/MinimumScreenSize.h"

#include <algorithm>
#include <cmath>

#include "flight/Flyer.h"
#include "platform/SceneObject.h"
#include "platform/Transform.h"
#include "platform/render/Camera.h"
#include "platform/ui/Ui.h"

namespace kestrin {

Flyer* MinimumScreenSize::FindFlyer() const {
  for (Transform* t = &GetTransform(); t; t = t->Parent())
    if (auto* f = t->Object().GetComponent<Flyer>()) return f;
  return nullptr;
}

float MinimumScreenSize::ScaleFor(float distance, float fovDegrees) const {
  // Written as negated comparisons so that NaN also ends up at scale 1.
  if (!(Radius > 0) || !(distance > 0) || !(fovDegrees > 0)) return 1.0f;
  // The angle the model spans against the share of the view's angle it must span.
  const float wanted = MinimumShare * fovDegrees * 3.14159265f / 180.0f;
  const float has = 2.0f * std::atan(Radius / distance);
  // At distance 40 and 60 degrees, wanted is about 0.0262 and has about 0.00525, giving a scale
  // near 5. The lower bound means the model is never shrunk.
  return std::clamp(wanted / has, 1.0f, MaximumScale);
}

void MinimumScreenSize::LateUpdate() {
  Flyer* flyer = FindFlyer();
  Camera* camera = Camera::Main();
  float scale = 1.0f;
  if (flyer && flyer->Flying && camera) {
    const vec2 screen = Ui::ScreenSize();
    const float aspect = screen.y > 0 ? screen.x / screen.y : 16.0f / 9.0f;
    scale = ScaleFor(Distance(camera->GetTransform().Position(), GetTransform().Position()),
                     camera->VerticalFieldOfView(aspect));
  }
  // Written at rest too, so the growth is undone once the flight ends.
  GetTransform().SetLocalScale(vec3(scale));
}

}  // namespace kestrin

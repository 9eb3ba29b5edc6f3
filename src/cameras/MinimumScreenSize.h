#pragma once
// Keeps a small flying thing readable: while the Flyer of its object or a parent is in flight,
// the model grows, evenly, so that it spans at least MinimumShare of the drawing camera's view
// height (a disc 40 units out is otherwise a few pixels wide); at rest it has its own size.
// Only the drawn model scales: the flight and its collisions never see it.
#include "platform/Component.h"

namespace kestrin {

class Flyer;

class MinimumScreenSize : public Component {
 public:
  float Radius = 0.105f;         // the model's half width at scale 1
  float MinimumShare = 0.025f;   // of the view's height
  float MaximumScale = 16.0f;

  void LateUpdate() override;
  // The scale for a model `distance` from a camera of vertical angle `fovDegrees`.
  float ScaleFor(float distance, float fovDegrees) const;

 private:
  Flyer* FindFlyer() const;
};

}  // namespace kestrin

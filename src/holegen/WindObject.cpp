/*
 * Eases rotation toward WindVector, covering DeltaTime times Speed of the remaining turn, about
 * 0.03 at 60 frames a second.
 */
#include "holegen/WindObject.h"

#include "platform/Time.h"
#include "platform/Transform.h"

namespace kestrin {

void WindObject::Update() {
  if (WindVector == Vec3::Zero || !CanLookRotation(WindVector)) return;
  Transform& t = GetTransform();
  t.SetRotation(Slerp(t.Rotation(), LookRotation(WindVector), Time::DeltaTime() * Speed));
}

}  // namespace kestrin

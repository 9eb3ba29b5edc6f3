/*
 * Eases by a share of frame time times speed, or goes straight to the goal with easing off.
 */
#include "cameras/HoleCamera.h"

#include "platform/Time.h"

namespace kestrin {

vec3 HoleCamera::NextPosition(vec3 current, vec3 goal) {
  return SlerpPosition ? Slerp(current, goal, Time::DeltaTime() * SlerpPositionSpeed) : goal;
}

}  // namespace kestrin

#pragma once
// Marks an object a camera may be pointed at; it has no behaviour of its own.
#include "platform/Component.h"

namespace kestrin {

class CameraTarget : public Component {};

}  // namespace kestrin

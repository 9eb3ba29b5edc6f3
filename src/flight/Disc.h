#pragma once
// The thrown disc's scene component: its model child and its record, which supplies every
// flight coefficient.
#include <memory>

#include "model/EquipmentRecords.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/SceneObject.h"

namespace kestrin {

class Disc : public Component {
 public:
  Handle<SceneObject> DiscModel;
  std::shared_ptr<kestrin::DiscData> DiscData;
};

}  // namespace kestrin

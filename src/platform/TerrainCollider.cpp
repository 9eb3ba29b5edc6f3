// The terrain's heightfield collider: a HeightfieldCollider on the terrain's object, handed a
// copy of the heights each time it is switched on.
#include "platform/Physics.h"
#include "platform/SceneObject.h"
#include "platform/Terrain.h"

namespace kestrin {

void Terrain::BuildCollider() {
  auto data = std::make_shared<HeightfieldData>();
  data->Resolution = Data.Resolution();
  data->Size = Data.Size();
  data->Heights = Data.HeightsRaw();
  auto* hf = Object().GetComponent<HeightfieldCollider>();
  if (!hf) {
    hf = Object().AddComponent<HeightfieldCollider>(data);
  } else {
    hf->SetEnabled(false);
    hf->Data = data;
  }
  hf->SetEnabled(true);
  collider = data;
  ++colliderBuilds;
}

void Terrain::DropCollider() {
  if (auto* hf = Object().GetComponent<HeightfieldCollider>()) hf->SetEnabled(false);
  collider.reset();
}

}  // namespace kestrin

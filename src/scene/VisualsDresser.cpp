/*
 * Gives tees, baskets, the tee sign and discs their models when they have none yet.
 * AddSceneVisuals registers the named assets and creates a VisualsDresser, whose LateUpdate runs
 * DressAll over the world. Repeated passes add nothing twice: a renderer found below an object, or
 * a DiscLook on a disc, marks it as done.
 */
#include "scene/VisualsDresser.h"

#include "flight/Disc.h"
#include "holegen/Basket.h"
#include "holegen/HoleEngine.h"
#include "holegen/Tee.h"
#include "platform/World.h"
#include "platform/render/MeshRenderer.h"
#include "scene/Visuals.h"

namespace kestrin {

namespace {

bool HasRendererBelow(SceneObject& o) { return o.GetComponentInChildren<MeshRenderer>(true) != nullptr; }

std::shared_ptr<Model> DiscModelFor(const DiscData* data) {
  auto m = std::make_shared<Model>();
  m->MeshData = Visuals::DiscMesh(data ? data->MoldTypeId : 3);
  // Alpha 0 counts as no colour set and gives the default; otherwise alpha is dropped.
  Color c = data && data->BaseColor.a > 0 ? Color(data->BaseColor.r, data->BaseColor.g, data->BaseColor.b)
                                          : Color::Bytes(235, 70, 40);
  m->Materials = {std::make_shared<Material>("Disc", c)};
  return m;
}

}  // namespace

// Marks a disc whose model shows its mold and colour.
class DiscLook : public Component {};

int VisualsDresser::DressAll(World& world) {
  int dressed = 0;
  for (Tee* tee : world.FindObjectsOfType<Tee>()) {
    // Without a slab the pad goes on the tee's own object.
    SceneObject* slab = tee->ConcreteSlab ? tee->ConcreteSlab.Get() : &tee->Object();
    if (!HasRendererBelow(*slab)) {
      Visuals::AttachModel(slab, Visuals::TeePadModel(), "PadModel");
      ++dressed;
    }
  }
  for (Basket* basket : world.FindObjectsOfType<Basket>()) {
    if (!HasRendererBelow(basket->Object())) {
      Visuals::AttachModel(&basket->Object(), Visuals::BasketModel(), "BasketModel");
      ++dressed;
    }
  }
  // The instance is asked for only once one exists, so a world without an engine just skips the
  // sign.
  if (HoleEngine::Instantiated()) {
    HoleEngine* engine = HoleEngine::Instance();
    if (engine && engine->TeeSign && !HasRendererBelow(*engine->TeeSign)) {
      Visuals::AttachModel(engine->TeeSign.Get(), Visuals::TeeSignModel(), "SignModel");
      ++dressed;
    }
  }
  // A disc shows its mold's shape in its own colour; the record may arrive after the object
  // is made, so a disc is dressed once it has one.
  for (Disc* disc : world.FindObjectsOfType<Disc>()) {
    // A disc may already have a renderer, so the marker decides instead. A later change of record
    // is not picked up while the marker is there.
    if (!disc->DiscData || disc->GetComponent<DiscLook>()) continue;
    SceneObject* target = disc->DiscModel ? disc->DiscModel.Get() : &disc->Object();
    auto model = DiscModelFor(disc->DiscData.get());
    auto* filter = target->GetComponent<MeshFilter>();
    auto* renderer = target->GetComponent<MeshRenderer>();
    // An existing pair is refilled in place. Otherwise the parts go on the DiscModel object if
    // set, or else on a new child.
    if (filter && renderer) {
      filter->SharedMesh = model->MeshData;
      renderer->Materials = model->Materials;
    } else {
      Visuals::AttachModel(target, model, disc->DiscModel ? "" : "DiscModel");
    }
    disc->Object().AddComponent<DiscLook>();
    ++dressed;
  }
  return dressed;
}

// Searching on every update also catches objects created later.
void VisualsDresser::LateUpdate() { DressAll(Object().GetWorld()); }

void AddSceneVisuals(World& world) {
  Visuals::Register();
  world.CreateObject("Visuals")->AddComponent<VisualsDresser>();
}

}  // namespace kestrin

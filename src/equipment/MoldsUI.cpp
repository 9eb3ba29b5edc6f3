/*
 * Builds the shop's mold cards and makes them anew on each Refresh. ShowUnlocked loads the molds
 * for a level, then Refresh removes the old cards, sorts Molds in place and creates a card for
 * each. A card holds a handle back to this list, so a choice runs from the card through SelectMold
 * to the listeners of OnSelectMold.
 */
#include "equipment/MoldsUI.h"

#include "equipment/MoldControl.h"
#include "equipment/MoldsManager.h"
#include "persistence/DataAccess.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/ui/UiScrollView.h"

namespace kestrin {

void MoldsUI::Init() {
  Unload();
  Molds.clear();
}

void MoldsUI::Unload() {
  World& world = Object().GetWorld();
  // A card that is already gone gives a null handle and is skipped.
  for (const Handle<MoldControl>& card : MoldControls)
    if (MoldControl* c = card.Get()) world.Destroy(&c->Object());
  MoldControls.clear();
}

// Drops the handles without destroying the cards, unlike Unload.
void MoldsUI::OnDestroy() { MoldControls.clear(); }

void MoldsUI::Refresh() {
  Unload();
  SortMolds(Molds, CurrentSort);
  UiScrollView* grid = MoldsGrid.Get();
  if (!grid) return;
  // Every card's path is flown in the plastic each mold is first sold in.
  std::vector<PlasticTypeData> plastics = DataAccess::GetPlasticTypes();
  // Without plastics a default record stands in, so the list still builds.
  const PlasticTypeData preview = plastics.empty() ? PlasticTypeData{} : plastics.front();
  World& world = Object().GetWorld();
  for (const MoldData& mold : Molds) {
    SceneObject* object = Templates::Instantiate(CardTemplate, world);
    if (!object) throw Error("MoldsUI: no card template \"" + CardTemplate + "\".");
    // Numbered from 1 in the grid's order, so a script can name each card.
    object->Name = CardTemplate + std::to_string(MoldControls.size() + 1);
    object->GetTransform().SetParent(&grid->Object().GetTransform(), false);
    object->GetTransform().SetLocalScale(Vec3::One);
    MoldControl* card = object->GetComponent<MoldControl>();
    if (!card) throw Error("MoldsUI: the card template \"" + CardTemplate + "\" has no MoldControl.");
    card->ParentMoldsUI = this;
    // Must come before LoadMold, which flies the card's path in this plastic.
    card->PreviewPlastic = preview;
    card->LoadMold(mold);
    MoldControls.push_back(card);
  }
}

void MoldsUI::SelectMold(const MoldData& mold) { OnSelectMold.Raise(mold); }

void MoldsUI::ShowUnlocked(int level) {
  Init();
  Molds = MoldsManager::Instance()->GetUnlockedMolds(level);
  Refresh();
}

}  // namespace kestrin

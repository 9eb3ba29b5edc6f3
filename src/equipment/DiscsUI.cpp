/*
 * Keeps a list of discs, builds one card for each and carries out the actions the cards ask for.
 * The Show functions replace the list and set option flags, and Refresh sorts it and rebuilds the
 * cards from scratch. A card's ControlIndex, its place in DiscControls and SelectedDiscIndex all
 * refer to the sorted Discs, so a change to the list has to be followed by Refresh. Purchase and
 * trash run in two steps: a card opens a confirmation, and its forward handler does the work.
 */
#include "equipment/DiscsUI.h"

#include <algorithm>

#include "audio/MenuSounds.h"
#include "core/LogManager.h"
#include "core/UIManager.h"
#include "equipment/DiscControl.h"
#include "persistence/DataAccess.h"
#include "platform/Log.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/ui/UiHandles.h"
#include "platform/ui/UiScrollView.h"
#include "platform/ui/UiText.h"

namespace kestrin {

namespace {
constexpr int kPlayerId = 1;

}  // namespace

const char* DiscsUI::SortName(DiscSort sort) {
  switch (sort) {
    case DiscSort::Speed:
      return "Speed";
    case DiscSort::Weight:
      return "Weight";
    case DiscSort::Color:
      return "Color";
    case DiscSort::Value:
      return "Value";
  }
  return "";
}

void DiscsUI::Init() {
  Unload();
  Discs.clear();
  DiscControls.clear();
}

// Removes the cards but keeps Discs, because Refresh calls this first and then rebuilds from that
// list. The selection goes back to 0, the first disc.
void DiscsUI::Unload() {
  World& world = Object().GetWorld();
  for (const Handle<DiscControl>& card : DiscControls)
    if (DiscControl* c = card.Get()) world.Destroy(&c->Object());
  DiscControls.clear();
  SelectedDiscIndex = 0;
}

// Just forgets the handles; the card objects are not destroyed here.
void DiscsUI::OnDestroy() { DiscControls.clear(); }

void DiscsUI::Refresh() {
  Unload();
  // Sorting comes before the cards are made so that card i shows Discs[i].
  SortDiscs(Discs, CurrentSort);
  if (UiText* sort = SortText.Get()) sort->Value = std::string("Sort: ") + SortName(CurrentSort);
  UiScrollView* grid = DiscGrid.Get();
  // Without a grid the list is still sorted, but there are no cards.
  if (!grid) return;
  World& world = Object().GetWorld();
  for (size_t i = 0; i < Discs.size(); ++i) {
    SceneObject* object = Templates::Instantiate(CardTemplate, world);
    if (!object) throw Error("DiscsUI: no card template \"" + CardTemplate + "\".");
    // Numbered from 1 in the grid's order, so a script can name each card.
    object->Name = CardTemplate + std::to_string(i + 1);
    object->GetTransform().SetParent(&grid->Object().GetTransform(), false);
    object->GetTransform().SetLocalScale(Vec3::One);
    DiscControl* card = object->GetComponent<DiscControl>();
    if (!card) throw Error("DiscsUI: the card template \"" + CardTemplate + "\" has no DiscControl.");
    card->ParentDiscsUI = this;
    card->ControlIndex = static_cast<int>(i);
    // The flags must be set before LoadDisc, which reads CanSelect and Buyable to lay out the
    // card.
    card->CanSelect = CanSelect;
    card->Buyable = Buyable;
    card->Equipable = Equipable;
    card->Trashable = Trashable;
    card->CanFavorite = CanFavorite;
    card->LoadDisc(Discs[i]);
    DiscControls.push_back(card);
  }
}

void DiscsUI::CycleSort() {
  MenuSounds::Click();
  CurrentSort = NextDiscSort(CurrentSort);
  Refresh();
}

void DiscsUI::SelectDisc(int index) { SelectedDiscIndex = index; }

void DiscsUI::ShowPlayerDiscs() {
  Init();
  Discs = DataAccess::GetPlayerDiscs("");
  Buyable = false;
  Trashable = true;
  Refresh();
}

// Flags not named here, such as Trashable, keep the values they had.
void DiscsUI::ShowOffer(std::vector<DiscData> discs) {
  Init();
  Discs = std::move(discs);
  Buyable = true;
  CanSelect = true;
  Refresh();
}

void DiscsUI::ShowBag(std::vector<DiscData> discs) {
  Init();
  Discs = std::move(discs);
  Buyable = false;
  Equipable = true;
  Refresh();
}

// With an empty list index 0 is out of range and gives null. The pointer leads into Discs, so do
// not hold it across an erase, a sort or a new list.
const DiscData* DiscsUI::SelectedDisc() const {
  if (SelectedDiscIndex < 0 || SelectedDiscIndex >= static_cast<int>(Discs.size())) return nullptr;
  return &Discs[static_cast<size_t>(SelectedDiscIndex)];
}

DiscControl* DiscsUI::Card(int index) const {
  if (index < 0 || index >= static_cast<int>(DiscControls.size())) return nullptr;
  return DiscControls[static_cast<size_t>(index)].Get();
}

void DiscsUI::Equip() {
  MenuSounds::Click();
  if (const DiscData* disc = SelectedDisc()) OnEquip.Raise(*disc);
}

void DiscsUI::OpenDiscPurchaseConfirmation() {
  MenuSounds::Click();
  if (UiText* text = DiscPurchaseConfirmationText.Get(); text && SelectedDisc())
    text->Value =
        "Buy this " + SelectedDisc()->ToString() + " for " + std::to_string(SelectedDisc()->Value()) + " coins?";
  Show(DiscPurchaseConfirmationPanel, true);
}

void DiscsUI::OpenDiscTrashConfirmation() {
  MenuSounds::Click();
  if (UiText* text = DiscTrashConfirmationText.Get(); text && SelectedDisc())
    text->Value = "Trash your " + SelectedDisc()->ToString() + "? It is gone for good.";
  Show(DiscTrashConfirmationPanel, true);
}

void DiscsUI::DiscPurchaseConfirmationForward() {
  // The panel closes whether or not the purchase went through.
  Purchase();
  Show(DiscPurchaseConfirmationPanel, false);
}

void DiscsUI::CloseDiscPurchaseConfirmation() {
  MenuSounds::Bad();
  Show(DiscPurchaseConfirmationPanel, false);
}

void DiscsUI::DiscTrashConfirmationForward() {
  Trash();
  Show(DiscTrashConfirmationPanel, false);
}

void DiscsUI::CloseDiscTrashPurchaseConfirmation() {
  MenuSounds::Bad();
  Show(DiscTrashConfirmationPanel, false);
}

void DiscsUI::Purchase() {
  const DiscData* selected = SelectedDisc();
  if (!selected) return;
  DiscData disc = *selected;
  const int price = disc.Value();
  // The coins may have gone since the card opened: refuse rather than run into debt.
  bool bought = Wallet.Spend(price, [&](const PlayerData& paid) { DataAccess::BuyDisc(disc, kPlayerId, paid); });
  if (!bought) {
    MenuSounds::Bad();
    return;
  }
  MenuSounds::Purchase();
  LogManager::Write("DiscsUI: bought " + disc.ToString() + " for " + std::to_string(price) + " coins.");
  // The disc leaves the row after the purchase is stored; a refused one has already returned and
  // leaves the offer as it was.
  Discs.erase(Discs.begin() + SelectedDiscIndex);
  Refresh();
}

void DiscsUI::Trash() {
  MenuSounds::Bad();
  const DiscData* selected = SelectedDisc();
  if (selected) {
    const DiscData disc = *selected;
    // The count includes the selected disc, so 1 means it is the last of its mold type and is
    // refused; with 2 or more it may go.
    const auto sameType =
        std::count_if(Discs.begin(), Discs.end(), [&](const DiscData& d) { return d.MoldTypeId == disc.MoldTypeId; });
    if (sameType > 1) {
      DataAccess::TrashDisc(disc, kPlayerId);
      LogManager::Write("DiscsUI: trashed " + disc.ToString() + ".");
      Discs.erase(Discs.begin() + SelectedDiscIndex);
      Refresh();
    } else if (UIManager* ui = UIManager::Instance()) {
      ui->FlashMessage(TrashRefusal, 1);
    }
  }
  Show(DiscTrashConfirmationPanel, false);
}

// Leaves the selected disc as the one favourite of its mold type in the list. Others of the type
// are cleared and saved first, and discs that were not favourites are skipped to spare needless
// writes. Choosing the current favourite again leaves it set; this does not toggle.
void DiscsUI::SetFavorite() {
  MenuSounds::Click();
  if (!SelectedDisc()) return;
  const int index = SelectedDiscIndex;
  const int moldType = Discs[static_cast<size_t>(index)].MoldTypeId;
  for (size_t i = 0; i < Discs.size(); ++i) {
    DiscData& d = Discs[i];
    if (static_cast<int>(i) == index || d.MoldTypeId != moldType || !d.Favorite) continue;
    d.Favorite = false;
    DataAccess::SavePlayerDisc(d);
  }
  Discs[static_cast<size_t>(index)].Favorite = true;
  DataAccess::SavePlayerDisc(Discs[static_cast<size_t>(index)]);
  Refresh();
}

}  // namespace kestrin

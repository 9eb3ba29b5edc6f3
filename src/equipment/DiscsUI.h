#pragma once
// The scrolling row of disc cards, used three ways: the player's own discs (trash and
// favourites), a mold's offer in the shop (buy) and the bag in the hole (equip). Each card is
// made from the card template for one disc; the row sorts, rebuilds and performs the actions
// its cards forward, with their confirmations.
//
// Buying takes the coins from `Wallet` (the menus hand it over the one player record, see
// Purse.h); the disc's rows and the player's record are stored in one transaction.
// Equipping raises OnEquip: the hole scene makes the disc the one in hand.
#include <string>
#include <vector>

#include "equipment/DiscSort.h"
#include "equipment/Purse.h"
#include "persistence/EquipmentRecords.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Handle.h"

namespace kestrin {

class DiscControl;
class UiScrollView;
class UiText;

class DiscsUI : public Component {
 public:
  static constexpr const char* TrashRefusal = "Cannot Trash the last disc of a mold type.";

  std::vector<DiscData> Discs;
  std::string CardTemplate = "DiscControl";
  // The row that holds the cards.
  Handle<UiScrollView> DiscGrid;
  Handle<UiText> SortText;
  DiscSort CurrentSort = DiscSort::Speed;
  std::vector<Handle<DiscControl>> DiscControls;
  int SelectedDiscIndex = 0;
  bool CanSelect = true, Buyable = false, Equipable = false, Trashable = false, CanFavorite = false;
  Handle<SceneObject> DiscPurchaseConfirmationPanel, DiscTrashConfirmationPanel;
  // Filled in the dialogs when they open: what the player is about to buy or trash.
  Handle<UiText> DiscPurchaseConfirmationText, DiscTrashConfirmationText;

  Purse Wallet;
  Event<const DiscData&> OnEquip;

  void Init();
  void Refresh();
  void Unload();
  void CycleSort();
  void SelectDisc(int index);

  // The three uses: fill the row, set what it offers and rebuild it.
  void ShowPlayerDiscs();
  void ShowOffer(std::vector<DiscData> discs);
  void ShowBag(std::vector<DiscData> discs);

  void Equip();
  void OpenDiscPurchaseConfirmation();
  void OpenDiscTrashConfirmation();
  void DiscPurchaseConfirmationForward();
  void CloseDiscPurchaseConfirmation();
  void DiscTrashConfirmationForward();
  void CloseDiscTrashPurchaseConfirmation();
  // Each acts on the selected card's disc.
  void Purchase();
  void Trash();
  void SetFavorite();

  // The selected card's disc; nullptr when the row is empty.
  const DiscData* SelectedDisc() const;
  DiscControl* Card(int index) const;
  static const char* SortName(DiscSort sort);

  void OnDestroy() override;
};

}  // namespace kestrin

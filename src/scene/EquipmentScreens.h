#pragma once
// The equipment screens as the scene editor lays them out for a phone held sideways: the
// player's discs, the shop's mold list and a mold's offer, each a full-screen panel with a
// header (title, coins, back) over a scrolling row of cards, and the disc rows' confirmation
// dialogs. The panels start hidden; the play menu opens and closes them.
#include "platform/Handle.h"
#include "platform/Math.h"

namespace kestrin {

class World;
class SceneObject;
class DiscsUI;
class MoldsUI;
class UiButton;
class UiText;

struct EquipmentScreens {
  Handle<SceneObject> Canvas;
  Handle<SceneObject> MyDiscsPanel, ProShopMoldsPanel, ProShopPanel;
  Handle<DiscsUI> MyDiscsUI, ProShopDiscsUI;
  Handle<MoldsUI> ProShopMoldsUI;
  // The panels' back buttons, the bag's sort button and the shop's title (the mold on show).
  Handle<UiButton> MyDiscsBackButton, ProShopMoldsBackButton, ProShopBackButton, MyDiscsSortButton;
  Handle<UiText> ProShopTitleText;
  // One coin counter in each panel's header.
  Handle<UiText> MyDiscsCoinsText, ProShopMoldsCoinsText, ProShopCoinsText;

  void ShowCoins(int coins) const;
};

// The hole's disc bag: the bag's full-screen panel with its sort and back buttons over a row of
// cards that equip (and mark favourites), its dialogs on `dialogs`.
struct DiscBagScreen {
  SceneObject* Panel = nullptr;
  DiscsUI* Row = nullptr;
  UiButton* BackButton = nullptr;
  UiButton* SortButton = nullptr;
};
DiscBagScreen AddDiscBag(SceneObject* parent, SceneObject* dialogs);

// The disc in hand as a small card on the throw setup: names, flight numbers, weight and wear.
// Its object is also a button named `buttonName` (a tap opens the bag).
class DiscControl;
DiscControl* AddActiveDiscCard(SceneObject* parent, const char* buttonName, vec2 topLeft);

// Registers the "DiscControl" and "MoldControl" card templates (once is enough).
void RegisterEquipmentTemplates();
// Builds the screens on a canvas of their own.
EquipmentScreens AddEquipmentScreens(World& world);

}  // namespace kestrin

#pragma once
// One disc card of a disc row: the disc's names, flight numbers, weight, condition, value and
// flight path, and (expanded) its description and the actions its row offers. The card's
// widgets come from the card template; the card only fills and shows them.
#include <array>
#include <memory>
#include <vector>

#include "persistence/EquipmentRecords.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/render/Texture.h"

namespace kestrin {

class DiscsUI;
class UiButton;
class UiElement;
class UiImage;
class UiSlider;
class UiText;

class DiscControl : public Component {
 public:
  // Row heights in reference pixels: the card grows downwards when it is expanded.
  static constexpr float CollapsedHeight = 116;
  static constexpr float ExpandedHeight = 360;

  Handle<UiText> MoldNameText, PlasticText, MoldTypeText, ManufacturerText, SpeedText, GlideText, TurnText, FadeText,
      DescriptionText, WeightText, ValueText;
  Handle<UiImage> ProfileImage, HeaderBackground, FooterBackground, Outline, WarningSign, Ribbon;
  Handle<SceneObject> FlightNumberPanel, DetailsPanel, DescriptionPanel;
  Handle<UiSlider> ConditionSlider;
  // Worst first: broken, then up to like new.
  std::array<vec4, 6> ConditionColors{};
  // Silhouettes: driver, fairway driver, midrange, putter.
  std::array<std::shared_ptr<const Texture>, 4> ProfileTextures{};
  // The flight path from above, small on the collapsed card and large when expanded.
  Handle<UiImage> FlightPathImage, FlightPathImageLarge;
  Handle<SceneObject> ExpandArrow, CollapseArrow;
  Handle<UiButton> PurchaseButton, EquipButton, TrashButton, FavoriteButton;
  // Where the shown action buttons start, and the gap between them (reference pixels).
  float ActionsLeft = 20, ActionSpacing = 20;
  Handle<SceneObject> PurchaseScreen;
  Handle<SceneObject> FavoriteImageSmall, FavoriteImageLarge, FavoriteImageLargeUnselected;

  DiscData CurrentDisc;
  Handle<DiscsUI> ParentDiscsUI;
  int ControlIndex = 0;
  bool CanSelect = true, Buyable = false, Trashable = false, Equipable = false, CanFavorite = false;
  bool Selected = false;

  void LoadDisc(const DiscData& disc);
  void UnloadDisc();
  void ToggleSelect();
  void Select();
  void Deselect();
  // The card's buttons. Each makes this card the row's selected one first, so an action
  // always takes this card's disc.
  void Purchase();
  void Equip();
  void Trash();
  void SetFavorite();

  // The colour of the condition bar for a condition, from ConditionColors.
  vec4 ConditionColor(float condition) const;
  // The card's height in its row.
  float Height() const;

 private:
  void SetHeight(float height);
  void ShowCollapsedLayout();
};

}  // namespace kestrin

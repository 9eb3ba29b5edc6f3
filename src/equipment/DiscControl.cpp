/*
 * Fills a disc card's widgets from a DiscData and switches the card between a collapsed and an
 * expanded layout. The owning row sets the option flags and then calls LoadDisc, which reads them
 * and leaves the card collapsed. The card holds its own copy of the disc, while selection and
 * coins live in the row, so the action buttons first store the card's index there and then call
 * the row.
 */
#include "equipment/DiscControl.h"

#include <cmath>
#include <string>

#include "audio/MenuSounds.h"
#include "equipment/DiscProfile.h"
#include "equipment/DiscsUI.h"
#include "equipment/FlightPath.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiHandles.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"

namespace kestrin {

// Walks the thresholds from the top, so the first one exceeded wins: 0.5 fails 0.82 and 0.64,
// passes 0.46 and gets ConditionColors[3]. Comparing as double matters at the edges: 0.1f is
// slightly above 0.1 and so gets colour 1, not colour 0.
vec4 DiscControl::ConditionColor(float condition) const {
  const double c = condition;
  if (c > 0.82) return ConditionColors[5];
  if (c > 0.64) return ConditionColors[4];
  if (c > 0.46) return ConditionColors[3];
  if (c > 0.28) return ConditionColors[2];
  if (c > 0.1) return ConditionColors[1];
  return ConditionColors[0];
}

float DiscControl::Height() const {
  if (const UiElement* root = Object().GetComponent<UiElement>()) return root->OffsetMax.y - root->OffsetMin.y;
  return 0;
}

// Changes OffsetMax.y and leaves OffsetMin.y as the fixed edge.
void DiscControl::SetHeight(float height) {
  if (UiElement* root = Object().GetComponent<UiElement>()) root->OffsetMax.y = root->OffsetMin.y + height;
}

void DiscControl::LoadDisc(const DiscData& disc) {
  CurrentDisc = disc;
  SetText(MoldNameText, disc.MoldName);
  SetText(PlasticText, disc.PlasticType);
  SetText(MoldTypeText, disc.MoldType);
  SetText(ManufacturerText, disc.ManufacturerName);
  SetText(SpeedText, std::to_string(disc.Speed));
  SetText(GlideText, std::to_string(disc.Glide));
  SetText(TurnText, std::to_string(disc.Turn));
  SetText(FadeText, std::to_string(disc.Fade));
  // The fraction is dropped, not rounded: 174.9 shows as 174g.
  SetText(WeightText, std::to_string(static_cast<int>(std::floor(disc.Weight))) + "g");
  SetText(DescriptionText, disc.Description);

  const vec4 colour = disc.BaseColor;
  Tint(ProfileImage, colour);
  Tint(HeaderBackground, HeaderShade(colour));
  Tint(Outline, HeaderShade(colour));
  if (UiImage* profile = ProfileImage.Get()) {
    int index = ProfileIndex(disc.MoldType);
    // The test for -1 comes before the cast, which would turn it into a huge index.
    if (index >= 0 && ProfileTextures[static_cast<size_t>(index)])
      profile->Image = ProfileTextures[static_cast<size_t>(index)];
  }
  auto path = FlightPath::Image(Object().GetWorld(), disc);
  for (const Handle<UiImage>& image : {FlightPathImage, FlightPathImageLarge})
    if (UiImage* i = image.Get()) {
      i->Image = path;
      // A quarter of the way to white: a channel of 0.2 becomes 0.2 * 0.75 + 0.25 = 0.4.
      i->Color = vec4(glm::mix(vec3(colour), vec3(1), 0.25f), 1);
    }

  if (UiSlider* slider = ConditionSlider.Get()) {
    slider->SetValueWithoutNotify(disc.Condition);
    slider->FillColor = ConditionColor(disc.Condition);
  }
  SetText(ValueText, std::to_string(disc.Value()));
  Show(Ribbon, Buyable);
  Show(WarningSign, disc.Condition <= 0);
  Show(FavoriteImageSmall, disc.Favorite);
  Show(FavoriteImageLarge, false);
  Show(FavoriteImageLargeUnselected, false);
  Selected = false;
  ShowCollapsedLayout();
}

void DiscControl::UnloadDisc() {
  CurrentDisc = DiscData();
  for (const Handle<UiText>& text : {MoldNameText, PlasticText, MoldTypeText, ManufacturerText, SpeedText, GlideText,
                                     TurnText, FadeText, DescriptionText})
    SetText(text, "");
  SetText(WeightText, "---g");
  SetText(ValueText, "-");
  Tint(ProfileImage, vec4(1));
  Tint(Outline, vec4(1));
  Tint(HeaderBackground, vec4(0, 0, 0, 1));
  Tint(FooterBackground, vec4(0, 0, 0, 1));
  for (const Handle<UiImage>& image : {FlightPathImage, FlightPathImageLarge})
    if (UiImage* i = image.Get()) i->Image.reset();
  if (UiSlider* slider = ConditionSlider.Get()) {
    slider->SetValueWithoutNotify(1);
    slider->FillColor = ConditionColor(1);
  }
  Show(Ribbon, false);
  Show(FavoriteImageSmall, false);
  Show(FavoriteImageLarge, false);
  Show(FavoriteImageLargeUnselected, false);
}

void DiscControl::ShowCollapsedLayout() {
  SetHeight(CollapsedHeight);
  Show(ExpandArrow, CanSelect);
  Show(CollapseArrow, false);
  Show(DetailsPanel, false);
  Show(DescriptionPanel, false);
  Show(PurchaseButton, false);
  Show(PurchaseScreen, false);
  Show(EquipButton, false);
  Show(TrashButton, false);
  Show(FavoriteButton, false);
  Show(FlightPathImage, true);
}

// An unselectable card answers with the refusal sound; Select and Deselect also return early for
// it, but silently.
void DiscControl::ToggleSelect() {
  if (!CanSelect) {
    MenuSounds::Bad();
    return;
  }
  MenuSounds::Click();
  if (Selected)
    Deselect();
  else
    Select();
}

void DiscControl::Select() {
  if (!CanSelect) return;
  DiscsUI* row = ParentDiscsUI.Get();
  // One open card at a time: the row's selection is always the card on show.
  if (row)
    for (const Handle<DiscControl>& other : row->DiscControls)
      if (DiscControl* card = other.Get(); card && card != this && card->Selected) card->Deselect();
  Selected = true;
  // Deselect leaves the row's index alone, so this is what moves it to this card.
  if (row) row->SelectDisc(ControlIndex);
  SetHeight(ExpandedHeight);
  Show(ExpandArrow, false);
  Show(CollapseArrow, true);
  Show(DetailsPanel, true);
  Show(DescriptionPanel, true);
  Show(FlightPathImage, false);
  Show(PurchaseButton, Buyable);
  const int coins = row ? row->Wallet.Coins() : 0;
  // Shown when the coins fall short, not when the purchase can go ahead: on a buyable card worth
  // 40 it appears with 30 coins and stays hidden with 40.
  Show(PurchaseScreen, Buyable && coins < CurrentDisc.Value());
  Show(EquipButton, Equipable);
  Show(TrashButton, Trashable);
  Show(FavoriteButton, CanFavorite);
  // The row's actions side by side from the left, without gaps for those it does not offer.
  float x = ActionsLeft;
  // Reads the active state that the Show calls above have just set, so it must follow them. Widths
  // are kept: with both settings at 20, a first button 100 wide spans 20 to 120 and the next
  // starts at 140.
  for (const Handle<UiButton>& button : {PurchaseButton, EquipButton, TrashButton, FavoriteButton})
    if (UiButton* b = button.Get(); b && b->Object().ActiveSelf()) {
      const float width = b->OffsetMax.x - b->OffsetMin.x;
      b->OffsetMin.x = x;
      b->OffsetMax.x = x + width;
      x += width + ActionSpacing;
    }
  Show(FavoriteImageSmall, false);
  Show(FavoriteImageLarge, CurrentDisc.Favorite);
  // The unselected mark needs CanFavorite, while a disc that already is a favourite shows its mark
  // regardless.
  Show(FavoriteImageLargeUnselected, CanFavorite && !CurrentDisc.Favorite);
}

void DiscControl::Deselect() {
  if (!CanSelect) return;
  Selected = false;
  ShowCollapsedLayout();
  Show(FavoriteImageSmall, CurrentDisc.Favorite);
  Show(FavoriteImageLarge, false);
  Show(FavoriteImageLargeUnselected, false);
}

// Refuses early, without opening the confirmation, when there is no row or too few coins. The
// price is put to the purse again when DiscsUI::Purchase spends it.
void DiscControl::Purchase() {
  DiscsUI* row = ParentDiscsUI.Get();
  if (!row || row->Wallet.Coins() < CurrentDisc.Value()) {
    MenuSounds::Bad();
    return;
  }
  row->SelectDisc(ControlIndex);
  row->OpenDiscPurchaseConfirmation();
}

void DiscControl::Equip() {
  if (DiscsUI* row = ParentDiscsUI.Get()) {
    row->SelectDisc(ControlIndex);
    row->Equip();
  }
}

void DiscControl::Trash() {
  if (DiscsUI* row = ParentDiscsUI.Get()) {
    row->SelectDisc(ControlIndex);
    row->OpenDiscTrashConfirmation();
  }
}

void DiscControl::SetFavorite() {
  if (DiscsUI* row = ParentDiscsUI.Get()) {
    row->SelectDisc(ControlIndex);
    row->SetFavorite();
  }
}

}  // namespace kestrin

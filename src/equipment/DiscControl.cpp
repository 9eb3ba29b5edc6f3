#include "equipment/DiscControl.h"

#include <cmath>
#include <string>

#include "equipment/DiscProfile.h"
#include "equipment/DiscsUI.h"
#include "equipment/FlightPath.h"
#include "equipment/MenuSounds.h"
#include "platform/SceneObject.h"
#include "platform/World.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiSlider.h"
#include "platform/ui/UiText.h"

namespace kestrin {

namespace {
void SetText(const Handle<UiText>& text, const std::string& value) {
  if (UiText* t = text.Get()) t->Value = value;
}
void SetActive(const Handle<SceneObject>& object, bool active) {
  if (SceneObject* o = object.Get()) o->SetActive(active);
}
template <typename T>
void SetActive(const Handle<T>& widget, bool active) {
  if (T* w = widget.Get()) w->Object().SetActive(active);
}
void SetColor(const Handle<UiImage>& image, vec4 color) {
  if (UiImage* i = image.Get()) i->Color = color;
}
}  // namespace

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
  SetText(WeightText, std::to_string(static_cast<int>(std::floor(disc.Weight))) + "g");
  SetText(DescriptionText, disc.Description);

  const vec4 colour = disc.BaseColor;
  SetColor(ProfileImage, colour);
  SetColor(HeaderBackground, HeaderShade(colour));
  SetColor(Outline, HeaderShade(colour));
  if (UiImage* profile = ProfileImage.Get()) {
    int index = ProfileIndex(disc.MoldType);
    if (index >= 0 && ProfileTextures[static_cast<size_t>(index)])
      profile->Image = ProfileTextures[static_cast<size_t>(index)];
  }
  auto path = FlightPath::Image(Object().GetWorld(), disc);
  for (const Handle<UiImage>& image : {FlightPathImage, FlightPathImageLarge})
    if (UiImage* i = image.Get()) {
      i->Image = path;
      i->Color = vec4(glm::mix(vec3(colour), vec3(1), 0.25f), 1);
    }

  if (UiSlider* slider = ConditionSlider.Get()) {
    slider->SetValueWithoutNotify(disc.Condition);
    slider->FillColor = ConditionColor(disc.Condition);
  }
  SetText(ValueText, std::to_string(disc.Value()));
  SetActive(Ribbon, Buyable);
  SetActive(WarningSign, disc.Condition <= 0);
  SetActive(FavoriteImageSmall, disc.Favorite);
  SetActive(FavoriteImageLarge, false);
  SetActive(FavoriteImageLargeUnselected, false);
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
  SetColor(ProfileImage, vec4(1));
  SetColor(Outline, vec4(1));
  SetColor(HeaderBackground, vec4(0, 0, 0, 1));
  SetColor(FooterBackground, vec4(0, 0, 0, 1));
  for (const Handle<UiImage>& image : {FlightPathImage, FlightPathImageLarge})
    if (UiImage* i = image.Get()) i->Image.reset();
  if (UiSlider* slider = ConditionSlider.Get()) {
    slider->SetValueWithoutNotify(1);
    slider->FillColor = ConditionColor(1);
  }
  SetActive(Ribbon, false);
  SetActive(FavoriteImageSmall, false);
  SetActive(FavoriteImageLarge, false);
  SetActive(FavoriteImageLargeUnselected, false);
}

void DiscControl::ShowCollapsedLayout() {
  SetHeight(CollapsedHeight);
  SetActive(ExpandArrow, CanSelect);
  SetActive(CollapseArrow, false);
  SetActive(DetailsPanel, false);
  SetActive(DescriptionPanel, false);
  SetActive(PurchaseButton, false);
  SetActive(PurchaseScreen, false);
  SetActive(EquipButton, false);
  SetActive(TrashButton, false);
  SetActive(FavoriteButton, false);
  SetActive(FlightPathImage, true);
}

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
  if (row) row->SelectDisc(ControlIndex);
  SetHeight(ExpandedHeight);
  SetActive(ExpandArrow, false);
  SetActive(CollapseArrow, true);
  SetActive(DetailsPanel, true);
  SetActive(DescriptionPanel, true);
  SetActive(FlightPathImage, false);
  SetActive(PurchaseButton, Buyable);
  const int coins = row ? row->Wallet.Coins() : 0;
  SetActive(PurchaseScreen, Buyable && coins < CurrentDisc.Value());
  SetActive(EquipButton, Equipable);
  SetActive(TrashButton, Trashable);
  SetActive(FavoriteButton, CanFavorite);
  // The row's actions side by side from the left, without gaps for those it does not offer.
  float x = ActionsLeft;
  for (const Handle<UiButton>& button : {PurchaseButton, EquipButton, TrashButton, FavoriteButton})
    if (UiButton* b = button.Get(); b && b->Object().ActiveSelf()) {
      const float width = b->OffsetMax.x - b->OffsetMin.x;
      b->OffsetMin.x = x;
      b->OffsetMax.x = x + width;
      x += width + ActionSpacing;
    }
  SetActive(FavoriteImageSmall, false);
  SetActive(FavoriteImageLarge, CurrentDisc.Favorite);
  SetActive(FavoriteImageLargeUnselected, CanFavorite && !CurrentDisc.Favorite);
}

void DiscControl::Deselect() {
  if (!CanSelect) return;
  Selected = false;
  ShowCollapsedLayout();
  SetActive(FavoriteImageSmall, CurrentDisc.Favorite);
  SetActive(FavoriteImageLarge, false);
  SetActive(FavoriteImageLargeUnselected, false);
}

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

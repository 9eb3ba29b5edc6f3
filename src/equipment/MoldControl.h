#pragma once
// One mold card of the shop's mold list: names, flight numbers, a fresh colour on every
// rebuild and the mold's flight path from above. Choosing it opens the mold's offer.
#include <array>
#include <memory>

#include "persistence/EquipmentRecords.h"
#include "platform/Component.h"
#include "platform/Handle.h"
#include "platform/render/Texture.h"

namespace kestrin {

class MoldsUI;
class UiImage;
class UiText;

class MoldControl : public Component {
 public:
  Handle<UiImage> HeaderBackground, Outline, ProfileImage, FlightPathImage;
  Handle<UiText> MoldNameText, MoldTypeText, SpeedText, GlideText, TurnText, FadeText;
  // Silhouettes: driver, fairway driver, midrange, putter.
  std::array<std::shared_ptr<const Texture>, 4> ProfileTextures{};
  Handle<MoldsUI> ParentMoldsUI;
  MoldData Mold;
  // The plastic the card's flight path is flown in (the row's lowest).
  PlasticTypeData PreviewPlastic;

  void LoadMold(const MoldData& mold);
  void Select();
};

}  // namespace kestrin

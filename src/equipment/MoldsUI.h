#pragma once
// The shop's list of molds, one card per mold the player's level has unlocked. Choosing a
// card raises OnSelectMold; the play menu answers by opening that mold's offer (a disc row
// filled with MoldsManager::GetOffer).
#include <string>
#include <vector>

#include "equipment/DiscSort.h"
#include "persistence/EquipmentRecords.h"
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Handle.h"

namespace kestrin {

class MoldControl;
class UiScrollView;

class MoldsUI : public Component {
 public:
  std::vector<MoldData> Molds;
  std::string CardTemplate = "MoldControl";
  Handle<UiScrollView> MoldsGrid;
  std::vector<Handle<MoldControl>> MoldControls;
  MoldSort CurrentSort = MoldSort::Speed;

  Event<const MoldData&> OnSelectMold;

  void Init();
  void Refresh();
  void Unload();
  void SelectMold(const MoldData& mold);
  // Fills the list with the molds unlocked at `level` and rebuilds it.
  void ShowUnlocked(int level);

  void OnDestroy() override;
};

}  // namespace kestrin

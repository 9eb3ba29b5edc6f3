#pragma once
// The one in-memory player record and the disc in hand. Every grant of XP or coins goes
// through here and stores the whole record, so there must be no second copy that a later save
// could write back over it: everything reads and changes CurrentPlayer, and ReloadPlayer is
// the one place it is read again from the database.
#include "core/Singleton.h"
#include "persistence/EquipmentRecords.h"
#include "persistence/PlayRecords.h"
#include "platform/Event.h"
#include "platform/Handle.h"

namespace kestrin {

class PlayerControl;

class PlayerManager : public Singleton<PlayerManager> {
 public:
  PlayerData CurrentPlayer;
  DiscData CurrentDisc;
  Handle<SceneObject> PlayerCanvas;
  Handle<PlayerControl> PlayerSummaryControl;
  // Raised with the coins each time the player is shown again (every grant, purchase and
  // reload goes through BindPlayerControl): price buttons and coin read-outs follow it.
  Event<int> OnCoinsShown;
  // Raised with each level as it is announced (one by one, however many a grant crosses):
  // screens put up their own banner.
  Event<int> OnLevelUp;

  // Adds and stores at once (within 64 bits); after the end of this frame the bar eases up and
  // announces at most one level per frame.
  void GainXP(int amount);
  // Adds and stores at once, then sounds one coin per 0.5 s.
  void GainCoins(int amount);
  void LevelUp(int level);
  void BindPlayerControl();
  // Replaces CurrentPlayer with the stored record and redraws the summary.
  void ReloadPlayer();
  // Stores CurrentPlayer as it stands (purchases and rewards that change it directly).
  void SavePlayer();

  // Levels announced so far, in order (the summary shows the last).
  int LevelUps() const { return levelUps; }

 private:
  Routine GainXPSequence(int64_t from);
  Routine GainCoinsSequence(int amount);
  int levelUps = 0;
};

}  // namespace kestrin

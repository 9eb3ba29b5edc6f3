#pragma once
// The player's coins as the disc shop and the course unlocks see them. The one in-memory
// player record (PlayerManager.CurrentPlayer) lives in a layer above this one, so the menus
// hand these screens a purse over it: Player gives the live record, Paid lets the menus redraw
// the coins. A purchase stores its rows together with a copy of the record less the price, in
// one transaction, and lowers the live record only once that is in, so memory and file never
// disagree. Without a Player nothing can be bought.
#include <functional>

#include "persistence/PlayRecords.h"

namespace kestrin {

struct Purse {
  std::function<PlayerData*()> Player;
  std::function<void(int price)> Paid;

  // 0 without a player.
  int Coins() const;
  bool CanAfford(int price) const;
  // Calls store(record less price); when it returns, the live record takes the new balance
  // and Paid runs. False (and nothing stored) without a player or enough coins; a failing
  // store passes its failure on and changes nothing.
  bool Spend(int price, const std::function<void(const PlayerData&)>& store) const;
};

}  // namespace kestrin

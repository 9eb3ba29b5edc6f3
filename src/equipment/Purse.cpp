/*
 * Reads and lowers the player's coins through the Player callback, asked afresh on each call, so
 * no balance is kept here.
 */
#include "equipment/Purse.h"

namespace kestrin {

int Purse::Coins() const {
  PlayerData* player = Player ? Player() : nullptr;
  return player ? player->Money : 0;
}

bool Purse::CanAfford(int price) const {
  PlayerData* player = Player ? Player() : nullptr;
  return player && price >= 0 && player->Money >= price;
}

bool Purse::Spend(int price, const std::function<void(const PlayerData&)>& store) const {
  // A negative price fails here too, so spending cannot add coins.
  if (!CanAfford(price)) return false;
  PlayerData* player = Player();
  PlayerData after = *player;
  after.Money -= price;
  store(after);
  player->Money = after.Money;
  if (Paid) Paid(price);
  return true;
}

}  // namespace kestrin

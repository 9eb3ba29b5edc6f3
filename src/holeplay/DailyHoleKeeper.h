#pragma once
// Keeps the day's first completed attempt at the daily hole: when a hole is holed and it is
// today's daily hole (its code, tee and pin included), the throws are stored for the day unless
// a result is stored already, and posted to the day's board with the hole's replay. Later
// attempts play the same hole and change nothing.
#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Handle.h"

namespace kestrin {

class GameServicesLink;
class HoleManager;

class DailyHoleKeeper : public Component {
 public:
  // Where the day's first finish is posted; nothing is posted without one.
  GameServicesLink* Services = nullptr;

  void Start() override;
  void OnDestroy() override;

 private:
  void Holed();
  Handle<HoleManager> session;
  EventToken token = 0;
};

}  // namespace kestrin

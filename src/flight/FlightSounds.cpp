#include "flight/FlightSounds.h"

#include "audio/KestrinAudio.h"

namespace kestrin {

Event<FlightSound>& FlightSounds::Requested() {
  static Event<FlightSound> requested;
  return requested;
}

void FlightSounds::Play(FlightSound sound) {
  Requested().Raise(sound);
  KestrinAudio* audio = KestrinAudio::Instance();
  if (!audio) return;
  switch (sound) {
    case FlightSound::Chains:
      audio->PlayChains();
      break;
    case FlightSound::BasketHit:
      audio->PlayBasketHit();
      break;
    case FlightSound::Leaves:
      audio->PlayLeaves();
      break;
    case FlightSound::Thud:
      audio->PlayThud();
      break;
  }
}

}  // namespace kestrin
